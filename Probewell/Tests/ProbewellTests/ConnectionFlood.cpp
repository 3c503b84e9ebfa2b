// Another user's connection flood for the service tests: threads that connect to a
// loopback port and hang up again, over and over, until standard input closes (the
// test is done), so that the flood lasts as long as the test needs it. It says
// "flooding" once its first connection went through, how many did so far for each byte
// read from standard input, and at its end how many did in all: "connected N".
//
//   ProbewellConnectionFlood <port> <threads>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    const int port = std::atoi(argv[1]);
    const int threads = std::atoi(argv[2]);
    std::atomic<bool> stop{false};
    std::atomic<long> connected{0};
    std::vector<std::thread> flood;
    for (int i = 0; i < threads; ++i) {
        flood.emplace_back([&] {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(uint16_t(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            while (!stop) {
                const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
                if (fd < 0)
                    continue;
                // A connection the server's full backlog leaves waiting gives up after a
                // moment, so that the flood ends soon after it is told to.
                const timeval wait{1, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
                // The thousands of local ports the flood leaves waiting out their last
                // packets may be bound again by a listener at once: the tests after it
                // listen on fixed ports in that range.
                const int reuse = 1;
                ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
                if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
                    ++connected;
                ::close(fd);
            }
        });
    }
    // The test asks how far the flood is with a byte, and says it is done by closing our
    // standard input.
    std::thread watcher([&] {
        char byte;
        while (::read(STDIN_FILENO, &byte, 1) > 0) {
            std::printf("connected %ld\n", connected.load());
            std::fflush(stdout);
        }
        stop = true;
    });
    while (connected == 0 && !stop)
        std::this_thread::yield();
    std::puts("flooding");
    std::fflush(stdout);
    for (std::thread &thread : flood)
        thread.join();
    watcher.detach();
    std::printf("connected %ld\n", connected.load());
    std::fflush(stdout);
    return 0;
}
