/*
 * Picks the storage from the prefix of `base`: either PostgreSQL scheme gives BasePostgresql, any
 * other string goes to Base.
 */
#include "stockage.h"

#include "base.h"
#include "basepostgresql.h"

namespace galeries {

std::unique_ptr<Stockage> ouvreStockage(const std::string& base, std::size_t connexions) {
    if (base.starts_with("postgresql://") || base.starts_with("postgres://"))
        return std::make_unique<BasePostgresql>(base, connexions);
    return std::make_unique<Base>(base, connexions);
}

} // namespace galeries
