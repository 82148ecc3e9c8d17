// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of bench/echelle.sh: every file of a gallery read by one thread, folder by folder
// (readdir, openat, read, close), nothing kept. Prints the files, the bytes and the seconds.
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {
long long fichiers = 0, octets = 0;

void parcourt(int dossier, int profondeur) {
    DIR* d = ::fdopendir(dossier);
    if (!d)
        return;
    char tampon[1 << 16];
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        if (profondeur < 2) {
            const int sous = ::openat(dossier, e->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (sous >= 0)
                parcourt(sous, profondeur + 1);
            continue;
        }
        const int fd = ::openat(dossier, e->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        for (ssize_t n; (n = ::read(fd, tampon, sizeof tampon)) > 0;)
            octets += n;
        ::close(fd);
        ++fichiers;
    }
    ::closedir(d);
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage : bench_lecture DOSSIER\n");
        return 2;
    }
    const auto debut = std::chrono::steady_clock::now();
    const int racine = ::open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (racine < 0) {
        std::perror(argv[1]);
        return 1;
    }
    parcourt(racine, 0);
    const std::chrono::duration<double> duree = std::chrono::steady_clock::now() - debut;
    std::printf("%lld fichiers, %lld octets, %.3f s\n", fichiers, octets, duree.count());
    return 0;
}
