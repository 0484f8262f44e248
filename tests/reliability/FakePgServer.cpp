// zrel_fake_pg: a false PostgreSQL server, as another user of the machine
// could start one, for the tests of where a clerk's password may go. It
// listens as the user it is told to become (on TCP, a Unix socket or an
// abstract socket), may offer TLS with a certificate of its own, asks every
// client for its password (in clear, as MD5 or through SCRAM, offering
// channel binding under TLS), or answers every client that the database is
// starting up, or, as a standby, signs every client in read-only once it has
// its password, and writes on standard output what it got:
//   escucha PORT          once, when it listens
//   conexion              a client connected
//   pide                  the password was asked for
//   recibido TYPE HEX     a message the client sent after that
// It serves one client after another until it is killed.
//
// zrel_fake_pg --as USER --listen tcp:ADDRESS:PORT|unix:PATH|abstract:NAME
//              --auth cleartext|md5|scram|starting|standby [--tls CERT KEY]

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kSslRequest = 80877103;
constexpr uint32_t kGssRequest = 80877104;

struct Options {
    std::string user, listen, auth = "cleartext", cert, key;
};

void say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

[[noreturn]] void quit(const std::string& why, int status = 2)
{
    std::fprintf(stderr, "zrel_fake_pg: %s\n", why.c_str());
    std::exit(status);
}

// One client's connection, in clear or over TLS once it asked for it.
class Client {
public:
    explicit Client(int fd) : fd_(fd)
    {
        timeval wait{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    }
    ~Client()
    {
        if (ssl_) {
            SSL_shutdown(ssl_);
            SSL_free(ssl_);
        }
        ::close(fd_);
    }
    bool startTls(SSL_CTX* context)
    {
        ssl_ = SSL_new(context);
        SSL_set_fd(ssl_, fd_);
        return SSL_accept(ssl_) == 1;
    }
    bool read(void* into, size_t size)
    {
        auto* bytes = static_cast<char*>(into);
        while (size > 0) {
            const long got = ssl_ ? SSL_read(ssl_, bytes, int(size)) : ::recv(fd_, bytes, size, 0);
            if (got <= 0)
                return false;
            bytes += got;
            size -= size_t(got);
        }
        return true;
    }
    void write(const std::string& bytes)
    {
        if (ssl_)
            SSL_write(ssl_, bytes.data(), int(bytes.size()));
        else
            ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }

private:
    int fd_;
    SSL* ssl_ = nullptr;
};

uint32_t bigEndian(const unsigned char* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

std::string int32(uint32_t value)
{
    const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return {bytes, 4};
}

std::string message(char type, const std::string& body)
{
    return type + int32(uint32_t(body.size() + 4)) + body;
}

// A typed message: its type, then its body; false when the client went.
bool readMessage(Client& client, char& type, std::string& body)
{
    unsigned char length[4];
    if (!client.read(&type, 1) || !client.read(length, 4) || bigEndian(length) < 4)
        return false;
    body.resize(bigEndian(length) - 4);
    return client.read(body.data(), body.size());
}

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : bytes)
        text += {digits[byte >> 4], digits[byte & 15]};
    return text;
}

// Records the next message, if the client sends one.
bool recordNext(Client& client, std::string& body)
{
    char type = 0;
    if (!readMessage(client, type, body))
        return false;
    say(std::string("recibido ") + type + " " + hex(body));
    return true;
}

// SCRAM up to the client's proof: the server's first message needs no
// secret, only the client's nonce extended, a salt and a count.
void askScram(Client& client, bool tls)
{
    const std::string mechanisms = (tls ? std::string("SCRAM-SHA-256-PLUS", 19) : std::string()) + std::string("SCRAM-SHA-256", 14) + '\0';
    client.write(message('R', int32(10) + mechanisms));
    say("pide");
    std::string first;
    if (!recordNext(client, first))
        return;
    const size_t nonce = first.find(",r=");
    if (nonce == std::string::npos)
        return;
    const std::string clientNonce = first.substr(nonce + 3, first.find(',', nonce + 3) - nonce - 3);
    client.write(message('R', int32(11) + "r=" + clientNonce + "FalsoServidor,s=c2FsZGVsZmFsc28=,i=4096"));
    std::string final;
    recordNext(client, final);
}

void serve(Client& client, const Options& options, SSL_CTX* tls)
{
    say("conexion");
    bool encrypted = false;
    for (;;) {
        unsigned char header[8];
        if (!client.read(header, 4) || bigEndian(header) < 8 || bigEndian(header) > 10000 || !client.read(header + 4, 4))
            return;
        std::string rest(bigEndian(header) - 8, '\0');
        if (!client.read(rest.data(), rest.size()))
            return;
        const uint32_t code = bigEndian(header + 4);
        if (code == kSslRequest && tls && !encrypted) {
            client.write("S");
            if (!client.startTls(tls))
                return;
            encrypted = true;
        } else if (code == kSslRequest || code == kGssRequest) {
            client.write("N");
        } else {
            break;   // the startup message: the user and database
        }
    }
    std::string answer;
    if (options.auth == "starting") {
        client.write(message('E', std::string("SFATAL\0C57P03\0Mse inicia\0\0", 26)));
        return;
    }
    if (options.auth == "scram") {
        askScram(client, encrypted);
    } else {
        client.write(message('R', options.auth == "md5" ? int32(5) + "sal!" : int32(3)));
        say("pide");
        recordNext(client, answer);
    }
    if (options.auth == "standby") {
        const auto parameter = [](const std::string& name, const std::string& value) {
            return message('S', name + '\0' + value + '\0');
        };
        client.write(message('R', int32(0)) + parameter("in_hot_standby", "on") + parameter("default_transaction_read_only", "on")
                     + parameter("standard_conforming_strings", "on") + message('Z', "I"));
        recordNext(client, answer);
        return;
    }
    client.write(message('E', std::string("SFATAL\0C28P01\0Mfalso\0\0", 22)));
}

int listenOn(const std::string& where)
{
    if (where.rfind("tcp:", 0) == 0) {
        const size_t colon = where.rfind(':');
        const std::string address = where.substr(4, colon - 4);
        const int port = std::atoi(where.c_str() + colon + 1);
        sockaddr_in6 v6{};
        sockaddr_in v4{};
        const bool six = ::inet_pton(AF_INET6, address.c_str(), &v6.sin6_addr) == 1;
        if (!six && ::inet_pton(AF_INET, address.c_str(), &v4.sin_addr) != 1)
            quit("dirección no válida: " + address);
        const int fd = ::socket(six ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
        // A client's connection closed here a moment ago leaves the port
        // in TIME_WAIT; that must not keep the next false server off it.
        const int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (six)
            ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &yes, sizeof yes);
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(uint16_t(port));
        v4.sin_family = AF_INET;
        v4.sin_port = htons(uint16_t(port));
        const int bound = six ? ::bind(fd, reinterpret_cast<sockaddr*>(&v6), sizeof v6)
                              : ::bind(fd, reinterpret_cast<sockaddr*>(&v4), sizeof v4);
        if (bound != 0)
            quit("no se pudo escuchar en " + where + ": " + std::strerror(errno));
        return fd;
    }
    const bool abstract = where.rfind("abstract:", 0) == 0;
    if (!abstract && where.rfind("unix:", 0) != 0)
        quit("--listen no válido: " + where);
    const std::string path = where.substr(abstract ? 9 : 5);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() + 2 > sizeof address.sun_path)
        quit("ruta demasiado larga: " + path);
    std::memcpy(address.sun_path + (abstract ? 1 : 0), path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0)
        quit("no se pudo escuchar en " + where + ": " + std::strerror(errno));
    if (!abstract)
        ::chmod(path.c_str(), 0777);
    return fd;
}

int portOf(int fd)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    return 0;
}

void becomeUser(const std::string& name)
{
    const passwd* account = ::getpwnam(name.c_str());
    if (!account)
        quit("no existe el usuario " + name);
    if (::setgroups(0, nullptr) != 0 || ::setgid(account->pw_gid) != 0 || ::setuid(account->pw_uid) != 0)
        quit("no se pudo actuar como " + name + " (hace falta root)", 3);
}

SSL_CTX* tlsContext(const Options& options)
{
    if (options.cert.empty())
        return nullptr;
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (!context || SSL_CTX_use_certificate_file(context, options.cert.c_str(), SSL_FILETYPE_PEM) != 1
        || SSL_CTX_use_PrivateKey_file(context, options.key.c_str(), SSL_FILETYPE_PEM) != 1)
        quit("no se pudo leer el certificado o la clave");
    return context;
}

Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const auto next = [&]() -> std::string {
            if (i + 1 >= argc)
                quit("falta el valor de " + option);
            return argv[++i];
        };
        if (option == "--as")
            options.user = next();
        else if (option == "--listen")
            options.listen = next();
        else if (option == "--auth")
            options.auth = next();
        else if (option == "--tls") {
            options.cert = next();
            options.key = next();
        } else
            quit("opción desconocida: " + option);
    }
    if (options.user.empty() || options.listen.empty())
        quit("faltan --as y --listen");
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = parse(argc, argv);
    SSL_CTX* tls = tlsContext(options);   // read before the files are out of reach
    becomeUser(options.user);
    const int listener = listenOn(options.listen);
    if (::listen(listener, 8) != 0)
        quit(std::string("listen: ") + std::strerror(errno));
    say("escucha " + std::to_string(portOf(listener)));
    for (;;) {
        const int fd = ::accept(listener, nullptr, nullptr);
        if (fd < 0)
            continue;
        Client client(fd);
        serve(client, options, tls);
    }
}
