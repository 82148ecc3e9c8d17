#include "http/compteurs.h"

namespace galeries {

bool CompteursParAdresse::prend(const std::string& adresse) {
    std::lock_guard l(verrou_);
    int& n = parAdresse_[adresse];
    if (n >= max_)
        return false;
    ++n;
    return true;
}

void CompteursParAdresse::rend(const std::string& adresse) {
    std::lock_guard l(verrou_);
    const auto it = parAdresse_.find(adresse);
    if (it != parAdresse_.end() && --it->second <= 0)
        parAdresse_.erase(it);
}

} // namespace galeries
