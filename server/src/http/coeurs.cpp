// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/coeurs.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace galeries {

namespace {

// Kernel files end with a newline and std::from_chars skips no leading blanks, so text is trimmed
// here before it is parsed or split.
std::string_view sansBlancs(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\n' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The whole trimmed text must be one number: "max", an empty text, "12x" or a value too large for
// long long all give none.
std::optional<long long> entier(std::string_view s) {
    s = sansBlancs(s);
    long long n = 0;
    const auto [fin, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || fin != s.data() + s.size())
        return std::nullopt;
    return n;
}

std::optional<std::string> litFichier(const std::string& chemin) {
    std::ifstream f(chemin);
    if (!f)
        return std::nullopt;
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// An absent `autre` leaves the minimum as it is, so a level without a limit never hides a tighter
// one found elsewhere.
void garderPlusPetit(std::optional<double>& actuel, std::optional<double> autre) {
    if (autre && (!actuel || *autre < *actuel))
        actuel = autre;
}

// The folders from `dossier` up to `base` itself, deepest first.
std::vector<std::string> jusquALaRacine(const std::string& base, std::string_view chemin) {
    std::vector<std::string> dossiers;
    std::string c(sansBlancs(chemin));
    // The root path "/" becomes empty here, so it yields `base` alone rather than `base` twice.
    while (!c.empty() && c.back() == '/')
        c.pop_back();
    // For base "/r" and path "/a/b" this gives "/r/a/b", "/r/a", then "/r": the last cut leaves
    // `c` empty, and the base is pushed before the loop ends.
    for (;;) {
        dossiers.push_back(base + c);
        const auto barre = c.rfind('/');
        if (c.empty() || barre == std::string::npos)
            break;
        c.resize(barre);
    }
    return dossiers;
}

} // namespace

// "150000 100000" gives 1.5. In "max 100000" the first word is no number, so `entier` fails and
// the result is none, as for a zero or negative value.
std::optional<double> quotaCpuMax(std::string_view contenu) {
    contenu = sansBlancs(contenu);
    const auto espace = contenu.find(' ');
    if (espace == std::string_view::npos)
        return std::nullopt;
    const auto quota = entier(contenu.substr(0, espace));
    const auto periode = entier(contenu.substr(espace + 1));
    if (!quota || !periode || *quota <= 0 || *periode <= 0)
        return std::nullopt;
    return static_cast<double>(*quota) / static_cast<double>(*periode);
}

std::optional<double> quotaCfs(std::string_view quota, std::string_view periode) {
    const auto q = entier(quota);
    const auto p = entier(periode);
    if (!q || !p || *q <= 0 || *p <= 0)
        return std::nullopt;
    return static_cast<double>(*q) / static_cast<double>(*p);
}

// Each line of `procCgroup` adds its candidates to one shared minimum, so the order of lines,
// mounts and folders does not change the result. Folders or files that cannot be opened are passed
// over.
std::optional<double> quotaCgroup(const std::string& racine, std::string_view procCgroup) {
    std::optional<double> plusPetit;
    while (!procCgroup.empty()) {
        const auto fin = procCgroup.find('\n');
        const std::string_view ligne = procCgroup.substr(0, fin);
        // The line is consumed before any `continue` below, otherwise a skipped line would loop
        // forever.
        procCgroup.remove_prefix(fin == std::string_view::npos ? procCgroup.size() : fin + 1);
        // "0::/chemin" (v2) or "3:cpu,cpuacct:/chemin" (v1).
        const auto premier = ligne.find(':');
        const auto second =
            premier == std::string_view::npos ? premier : ligne.find(':', premier + 1);
        if (second == std::string_view::npos)
            continue;
        // Only the first two colons split the line, so a path may itself contain colons.
        const std::string_view controleurs = ligne.substr(premier + 1, second - premier - 1);
        const std::string_view chemin = ligne.substr(second + 1);
        if (controleurs.empty()) {
            // A hybrid system mounts the v2 hierarchy apart.
            for (const std::string& base : {racine, racine + "/unified"})
                for (const auto& dossier : jusquALaRacine(base, chemin))
                    if (const auto texte = litFichier(dossier + "/cpu.max"))
                        garderPlusPetit(plusPetit, quotaCpuMax(*texte));
            continue;
        }
        bool cpu = false;
        for (std::string_view c = controleurs; !c.empty();) {
            const auto virgule = c.find(',');
            // Whole names are compared: "cpuset" or "cpuacct" alone does not count as "cpu".
            cpu = cpu || c.substr(0, virgule) == "cpu";
            c.remove_prefix(virgule == std::string_view::npos ? c.size() : virgule + 1);
        }
        if (!cpu)
            continue;
        // Inside a container its own cgroup is the root of the mount: the path given may not
        // exist there, its parents are tried down to the root.
        for (const std::string& base : {racine + "/cpu", racine + "/" + std::string(controleurs)})
            for (const auto& dossier : jusquALaRacine(base, chemin)) {
                const auto quota = litFichier(dossier + "/cpu.cfs_quota_us");
                const auto periode = litFichier(dossier + "/cpu.cfs_period_us");
                // A quota means nothing without its period, so a folder counts only when both
                // files were read.
                if (quota && periode)
                    garderPlusPetit(plusPetit, quotaCfs(*quota, *periode));
            }
    }
    return plusPetit;
}

int coeursPermis(int coeursAffinite, std::optional<double> quota) {
    int n = std::max(1, coeursAffinite);
    // The small margin keeps a quotient a hair above a whole number from costing an extra core.
    // With 8 cores, 1.5 gives 2 and 0.5 gives 1.
    if (quota && *quota > 0)
        n = std::min(n, static_cast<int>(std::ceil(*quota - 1e-9)));
    return std::max(1, n);
}

int coeursDuProcessus() {
    int affinite = 0;
    cpu_set_t masque;
    CPU_ZERO(&masque);
    if (sched_getaffinity(0, sizeof masque, &masque) == 0)
        affinite = CPU_COUNT(&masque);
    // The mask call can fail, for instance when the kernel's mask is larger than cpu_set_t.
    // hardware_concurrency may return 0 when unknown, hence the floor of 1.
    if (affinite <= 0)
        affinite = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const auto procCgroup = litFichier("/proc/self/cgroup");
    // Without a readable /proc/self/cgroup the affinity alone decides.
    return coeursPermis(affinite,
                        procCgroup ? quotaCgroup("/sys/fs/cgroup", *procCgroup) : std::nullopt);
}

} // namespace galeries
