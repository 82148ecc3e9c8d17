// Connections open per client address, over all network threads.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

namespace galeries {

class CompteursParAdresse {
public:
    explicit CompteursParAdresse(int max) : max_(max) {}
    // False when `adresse` already holds its `max` connections.
    bool prend(const std::string& adresse);
    void rend(const std::string& adresse);

private:
    const int max_;
    std::mutex verrou_;
    std::unordered_map<std::string, int> parAdresse_;
};

} // namespace galeries
