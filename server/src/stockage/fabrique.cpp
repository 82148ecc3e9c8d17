// SPDX-License-Identifier: GPL-3.0-or-later
#include "stockage/fabrique.h"

#include "stockage/postgresql/basepostgresql.h"
#include "stockage/sqlite/basesqlite.h"
#include "stockage/sqlite/connexion.h"

namespace galeries {

// Chooses the storage by the prefix of its address: BasePostgresql for a PostgreSQL URI,
// BaseSqlite for the rest.
bool estAdressePostgresql(std::string_view base) {
    return base.starts_with("postgresql://") || base.starts_with("postgres://");
}

void prepareStockages() {
    sqlite::prepareLeServeur();
}

std::unique_ptr<Stockage> ouvreStockage(const std::string& base, std::size_t connexions,
                                        Usage usage, std::chrono::seconds attente) {
    if (estAdressePostgresql(base))
        return std::make_unique<BasePostgresql>(base, connexions, attente);
    return std::make_unique<BaseSqlite>(base, connexions, usage);
}

} // namespace galeries
