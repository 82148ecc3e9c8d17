// SPDX-License-Identifier: GPL-3.0-or-later
// The client of bench/connexions.sh: opens N connections to 127.0.0.1:PORT, sends one GET of
// CHEMIN on each and reads its whole answer (which must be a 200 kept alive), then holds them
// all open and idle. Prints "tenues N" once they are, and closes them when standard input
// ends.
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// Reads errno, so it must be called straight after the call that failed, before another one
// changes it.
[[noreturn]] void echoue(const char* quoi) {
    std::fprintf(stderr, "tient : %s : %s\n", quoi, std::strerror(errno));
    std::exit(1);
}

// Reads one answer: its header block, then Content-Length bytes.
void litReponse(int fd) {
    // Keeps everything received so far, because the blank line that ends the headers may be split
    // between two reads.
    std::string recu;
    char tampon[16384];
    // attendu stays 0 until the headers are complete; the continue below keeps that 0 from being
    // taken for a finished answer.
    std::size_t finEntetes = std::string::npos, attendu = 0;
    for (;;) {
        const ssize_t n = ::recv(fd, tampon, sizeof tampon, 0);
        if (n <= 0)
            echoue("réponse incomplète");
        recu.append(tampon, static_cast<std::size_t>(n));
        if (finEntetes == std::string::npos) {
            finEntetes = recu.find("\r\n\r\n");
            if (finEntetes == std::string::npos)
                continue;
            // A view into recu, valid only until the next append; it is used within this pass
            // alone.
            const std::string_view entetes(recu.data(), finEntetes);
            if (!entetes.starts_with("HTTP/1.1 200")) {
                std::fprintf(stderr, "tient : réponse inattendue : %.*s\n",
                             static_cast<int>(entetes.size()), entetes.data());
                std::exit(1);
            }
            // The search covers all of recu, body included, so a match beyond finEntetes is
            // refused.
            const auto longueur = recu.find("Content-Length: ");
            if (longueur == std::string::npos || longueur > finEntetes) {
                std::fprintf(stderr, "tient : réponse sans Content-Length\n");
                std::exit(1);
            }
            // 4 is the length of the blank line's CR LF CR LF, 16 that of "Content-Length: ". With
            // finEntetes at 120 and a length of 500, the answer is complete at 624 bytes.
            attendu = finEntetes + 4 + std::strtoull(recu.c_str() + longueur + 16, nullptr, 10);
        }
        if (recu.size() >= attendu)
            return;
    }
}

} // namespace

// Connections are opened one by one, each answer read in full before the next socket is made, so
// at most one request is pending. Exit code 2 means wrong usage, 1 a failure on the way.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage : tient PORT N CHEMIN\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const long n = std::atol(argv[2]);
    const std::string requete = std::string("GET ") + argv[3] +
                                " HTTP/1.1\r\nHost: 127.0.0.1:" + argv[1] +
                                "\r\nUser-Agent: tient\r\nAccept: */*\r\n\r\n";
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_port = htons(static_cast<std::uint16_t>(port));
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<int> connexions;
    connexions.reserve(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            echoue("socket");
        const int un = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &un, sizeof un);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse) != 0)
            echoue("connect");
        // A partial send counts as a failure too. MSG_NOSIGNAL makes a closed connection return an
        // error instead of killing the process with SIGPIPE.
        if (::send(fd, requete.data(), requete.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(requete.size()))
            echoue("send");
        litReponse(fd);
        connexions.push_back(fd);
    }
    std::printf("tenues %ld\n", n);
    // Into a pipe stdout is fully buffered: without the flush, the line would stay here while the
    // process blocks in read().
    std::fflush(stdout);
    char c;
    // Bytes read are thrown away; only the end of input, or a read error, lets the connections go.
    while (::read(0, &c, 1) > 0) {
    }
    for (const int fd : connexions)
        ::close(fd);
    return 0;
}
