// SPDX-License-Identifier: GPL-3.0-or-later
// The HTTP front end of the gallery server: a thread per core waits on every socket at once
// (Boost.Asio), requests are read with Boost.Beast's parser, and the requests that may take
// long run on a pool of their own, so neither a slow client nor a slow query holds a thread
// that others need. It answers nothing itself: every request goes to the Traitant.
#pragma once

#include "http/reglages.h"
#include "http/traitant.h"

#include <memory>
#include <string>

namespace galeries {

// Listens, accepts, spreads the connections over the network threads and closes those past
// their time.
class ServeurHttp {
public:
    // Listens at once (so the port is known); throws std::runtime_error when it cannot.
    explicit ServeurHttp(const ReglagesHttp& reglages);
    ~ServeurHttp();
    ServeurHttp(const ServeurHttp&) = delete;
    ServeurHttp& operator=(const ServeurHttp&) = delete;

    int port() const;
    // Serves until arrete() is called (from any thread) and the requests then in flight
    // are answered, or its delay is over.
    void tourne(Traitant& traitant);
    // Stops accepting connections, closes the idle ones, lets the others finish the
    // request they are on (their answer says "Connection: close"), and closes whatever is
    // left when ReglagesHttp::delaiArret is over.
    void arrete();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace galeries
