// SPDX-License-Identifier: GPL-3.0-or-later
// Opens the storage a --base setting names. The only place that knows both storages.
#pragma once

#include "stockage/stockage.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace galeries {

// A PostgreSQL connection URI (postgresql://… or postgres://…) opens that database; anything
// else is the path of an SQLite file, created when missing. `connexions`: how many requests
// may use the storage at once. `attente`: on PostgreSQL, the longest a request waits for a
// connection.
std::unique_ptr<Stockage> ouvreStockage(const std::string& base, std::size_t connexions,
                                        Usage usage = Usage::Serveur,
                                        std::chrono::seconds attente = std::chrono::seconds(5));
bool estAdressePostgresql(std::string_view base);

// Sets the storages' libraries up for a server's many threads; once, at the start, before
// any storage opens.
void prepareStockages();

} // namespace galeries
