// A small HTTP/1.1 server on 127.0.0.1 for download tests: it serves files
// from memory with Content-Length, ETag and Last-Modified, answers HEAD,
// ranged GETs (Range: bytes=N-, with If-Range) and 404, and can be told to
// drop the connection part way through a file or to give a wrong digest.
// It records every request. One connection at a time; it stops with the
// object.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cw::test {

class HttpServer {
public:
    struct File {
        std::string body;
        std::string etag = "\"1\"";
        std::string last_modified = "Sat, 02 Jan 2027 00:00:00 GMT";
        std::string digest;          // a Repr-Digest header to send, as it stands
        size_t drop_after = 0;       // > 0: the next GET of the whole file stops after this many bytes
        size_t stall_after = 0;      // > 0: the next GET of the whole file waits after this many bytes
                                     // (up to 5 s, until the client gives up) and closes
    };
    struct Request {
        std::string method, path, range, if_range;
        size_t body_bytes = 0;  // bytes of body sent back
        int status = 0;
    };

    HttpServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 8);
        socklen_t n = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~HttpServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void put(const std::string& path, File f) {
        std::lock_guard<std::mutex> l(m_);
        files_[path] = std::move(f);
    }
    void remove(const std::string& path) {
        std::lock_guard<std::mutex> l(m_);
        files_.erase(path);
    }
    std::vector<Request> requests() {
        std::lock_guard<std::mutex> l(m_);
        return log_;
    }
    void clearLog() {
        std::lock_guard<std::mutex> l(m_);
        log_.clear();
    }

private:
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            timeval tv{5, 0};
            ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            while (!stop_ && handle(c)) {
            }
            ::close(c);
        }
    }

    static std::string header(const std::string& head, const std::string& name) {
        size_t at = 0;
        while ((at = head.find("\r\n", at)) != std::string::npos) {
            at += 2;
            size_t colon = head.find(':', at);
            if (colon == std::string::npos) break;
            std::string n = head.substr(at, colon - at);
            for (char& ch : n) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (n == name) {
                size_t v = colon + 1;
                while (v < head.size() && head[v] == ' ') ++v;
                return head.substr(v, head.find("\r\n", v) - v);
            }
        }
        return {};
    }

    static bool sendAll(int c, const char* p, size_t n) {
        while (n > 0) {
            ssize_t w = ::send(c, p, n, MSG_NOSIGNAL);
            if (w <= 0) return false;
            p += w;
            n -= static_cast<size_t>(w);
        }
        return true;
    }

    // One request on the connection; false when it is to close.
    bool handle(int c) {
        std::string head;
        char ch;
        while (head.size() < 16384 && head.find("\r\n\r\n") == std::string::npos) {
            if (::recv(c, &ch, 1, 0) != 1) return false;
            head += ch;
        }
        Request r;
        size_t sp = head.find(' '), sp2 = head.find(' ', sp + 1);
        r.method = head.substr(0, sp);
        r.path = head.substr(sp + 1, sp2 - sp - 1);
        r.range = header(head, "range");
        r.if_range = header(head, "if-range");
        File f;
        bool found;
        {
            std::lock_guard<std::mutex> l(m_);
            auto it = files_.find(r.path);
            found = it != files_.end();
            if (found) f = it->second;
        }
        // The whole answer is made and logged before it is sent, so that a
        // client that has its answer finds its request in the log.
        std::string out;
        size_t from = 0;
        bool keep = true, stall = false;
        if (!found) {
            r.status = 404;
            const std::string body = r.method == "HEAD" ? "" : "not found";
            out = "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\n" + body;
            r.body_bytes = body.size();
        } else {
            if (!r.range.empty() && (r.if_range.empty() || r.if_range == f.etag || r.if_range == f.last_modified)) {
                from = std::stoul(r.range.substr(r.range.find('=') + 1));
                r.status = from < f.body.size() ? 206 : 416;
            } else {
                r.status = 200;
            }
            if (r.status == 416) {
                out = "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Length: 0\r\n\r\n";
            } else {
                const size_t n = f.body.size() - from;
                out = r.status == 206 ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
                out += "Content-Length: " + std::to_string(n) + "\r\nETag: " + f.etag +
                       "\r\nLast-Modified: " + f.last_modified + "\r\nAccept-Ranges: bytes\r\n";
                if (r.status == 206)
                    out += "Content-Range: bytes " + std::to_string(from) + "-" + std::to_string(f.body.size() - 1) +
                           "/" + std::to_string(f.body.size()) + "\r\n";
                if (!f.digest.empty()) out += "Repr-Digest: " + f.digest + "\r\n";
                out += "\r\n";
                if (r.method != "HEAD") {
                    size_t send = n;
                    const bool whole = from == 0 && r.status == 200;
                    if (whole && (f.drop_after > 0 || f.stall_after > 0)) {
                        send = std::min(n, f.drop_after > 0 ? f.drop_after : f.stall_after);
                        keep = false;
                        stall = f.stall_after > 0;
                        std::lock_guard<std::mutex> l(m_);
                        files_[r.path].drop_after = files_[r.path].stall_after = 0;  // once
                    }
                    out.append(f.body, from, send);
                    r.body_bytes = send;
                }
            }
        }
        {
            std::lock_guard<std::mutex> l(m_);
            log_.push_back(r);
        }
        sendAll(c, out.data(), out.size());
        if (stall) {
            pollfd p{c, POLLIN, 0};
            for (int i = 0; i < 100 && !stop_ && ::poll(&p, 1, 50) == 0;) ++i;
        }
        return keep;
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex m_;
    std::map<std::string, File> files_;
    std::vector<Request> log_;
};

}  // namespace cw::test
