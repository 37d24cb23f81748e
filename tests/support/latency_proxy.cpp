// latency_proxy.cpp - the slow link: one process, one poll loop over the
// listening socket and every pair of sockets it joins; what is read is
// queued with its time of arrival and written once that time has come.
#include "latency_proxy.h"

#include "child_process.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <csignal>
#include <sys/wait.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// A piece of data as one read returned it; `due` is a time on the monotonic clock, before which it
// is not written.
struct Chunk {
    double due;
    std::string bytes;
};

// One direction of a connection.
struct Direction {
    int from = -1, to = -1;
    std::deque<Chunk> queue;
    bool closed = false;  // `from` has ended
};

// Owns both sockets. The two directions use the same two descriptors in opposite roles, so closing
// those of `up` closes the connection, and closing those of `down` as well would close them twice.
struct Pair {
    Direction up, down;  // client to server, server to client
    ~Pair() {
        close(up.from);
        close(up.to);
    }
};

int connect_unix(const std::string &path) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    if (connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads what `d.from` has and queues it; false once it has ended.
bool take(Direction &d, double delay) {
    char buf[65536];
    const ssize_t n = read(d.from, buf, sizeof buf);
    if (n > 0) {
        // The delay is the same for each chunk, so the queue is in order of `due` and its front is
        // the earliest. Bytes read at 10.00 with a delay of 0.05 are due at 10.05.
        d.queue.push_back({monotonic_seconds() + delay, std::string(buf, size_t(n))});
        return true;
    }
    // An interrupted read is no end of the stream; a result of 0 or another error is.
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    d.closed = true;
    return false;
}

// Writes what is due; false when the other end is gone.
bool give(Direction &d) {
    const double now = monotonic_seconds();
    while (!d.queue.empty() && d.queue.front().due <= now) {
        std::string &b = d.queue.front().bytes;
        const ssize_t n = write(d.to, b.data(), b.size());
        if (n < 0) return errno == EAGAIN || errno == EINTR;
        b.erase(0, size_t(n));
        // After a partial write the rest stays at the front, already due, so the next call sends
        // it before later chunks and the byte order holds.
        if (!b.empty()) return true;
        d.queue.pop_front();
    }
    return true;
}

}  // namespace

LatencyProxy::LatencyProxy(const std::string &display, double delay_s) : delay_s_(delay_s) {
    // ":5" gives /tmp/.X11-unix/X5.
    socket_path_ = "/tmp/.X11-unix/X" + display.substr(display.find(':') + 1);
    // Tries display numbers 150 to 399, that is ports 6150 to 6549, and stops at the first that
    // can be bound and listened on.
    for (int n = 150; n < 400 && listener_ < 0; ++n) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) break;
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(uint16_t(6000 + n));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 && listen(fd, 8) == 0) {
            listener_ = fd;
            display_ = "127.0.0.1:" + std::to_string(n);
        } else {
            close(fd);
        }
    }
    if (listener_ < 0) {
        error_ = "no free display port on 127.0.0.1";
        return;
    }
    // The socket already listens before the fork, so a client may connect as soon as the
    // constructor returns; the connection waits in the backlog until the child accepts it.
    pid_ = fork();
    if (pid_ == 0) {
        run();
        // _exit skips the exit handlers and stream flushing inherited from the test program, which
        // belong to the parent.
        _exit(0);
    }
    if (pid_ < 0) {
        // The message is built before close(), which could change errno; resetting listener_ then
        // makes ok() false.
        error_ = std::string("fork: ") + strerror(errno);
        close(listener_);
        listener_ = -1;
    }
}

LatencyProxy::~LatencyProxy() {
    if (pid_ > 0) {
        // The child's loop has no normal end, so it is killed; waitpid then collects it, again if
        // a signal interrupts, so that no zombie stays.
        kill(pid_, SIGKILL);
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (listener_ >= 0) close(listener_);
}

void LatencyProxy::run() {
    std::vector<std::unique_ptr<Pair>> pairs;
    for (;;) {
        // Rebuilt each round: poll ignores the first entry because its descriptor is negative, the
        // listener is at 1, and the pairs follow from 2, `up` before `down`.
        std::vector<pollfd> fds = {{-1, 0, 0}, {listener_, POLLIN, 0}};
        double next_due = -1;
        for (auto &p : pairs)
            for (Direction *d : {&p->up, &p->down}) {
                // A direction that has ended no longer asks for input, since the end of a stream
                // counts as readable and would wake poll at once.
                fds.push_back({d->from, short(d->closed ? 0 : POLLIN), 0});
                if (!d->queue.empty() && (next_due < 0 || d->queue.front().due < next_due))
                    next_due = d->queue.front().due;
            }
        int wait_ms = -1;
        // The cast drops the fraction, so 1 is added to avoid waking early: 3.4 ms left waits 4.
        // The clamp matters because poll takes a negative timeout as no limit, the meaning of the
        // -1 used when nothing is queued.
        if (next_due >= 0) wait_ms = std::max(0, int((next_due - monotonic_seconds()) * 1000) + 1);
        if (poll(fds.data(), fds.size(), wait_ms) < 0 && errno != EINTR) return;
        if (fds[1].revents & POLLIN) {
            int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            int server = client >= 0 ? connect_unix(socket_path_) : -1;
            if (server >= 0) {
                const int on = 1;
                // Without this, TCP may hold back small writes and add a delay of its own to the
                // one set.
                setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                auto p = std::make_unique<Pair>();
                p->up.from = p->down.to = client;
                p->up.to = p->down.from = server;
                pairs.push_back(std::move(p));
            } else if (client >= 0) {
                close(client);
            }
        }
        // `k` walks `fds` in the order it was filled. A pair accepted in this round has no entries
        // there, hence the bounds test below.
        size_t k = 2;
        for (auto it = pairs.begin(); it != pairs.end();) {
            Pair &p = **it;
            bool alive = true;
            for (Direction *d : {&p.up, &p.down}) {
                if (k < fds.size() && (fds[k].revents & (POLLIN | POLLHUP | POLLERR))) take(*d, delay_s_);
                ++k;
                // give() stands first so that it runs even when the other direction has already
                // failed.
                alive = give(*d) && alive;
                // An ended direction keeps its pair until its queue is empty, so its last bytes
                // still arrive after their delay.
                if (d->closed && d->queue.empty()) alive = false;
            }
            // Erasing destroys the Pair, which closes both of its sockets.
            it = alive ? it + 1 : pairs.erase(it);
        }
    }
}
