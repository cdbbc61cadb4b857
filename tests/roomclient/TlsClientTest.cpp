/*
 * Runs the room client against a real TLS WebSocket server inside the test process, to check which
 * server certificates it accepts. One self-signed certificate, built once and shared, is both what
 * the server presents and, written to a PEM file, the trust anchor handed to the client. The
 * server thread takes one connection at a time, answers the first message and then reads until the
 * client leaves. The test makes several connections in turn to the same server, and only the
 * anchor, the host and the tls option change between them.
 */
#include "tests/support/RoomTestSupport.h"

#include <gtest/gtest.h>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <nlohmann/json.hpp>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

// A throwaway self-signed certificate for "localhost" only, made for each run: the test's trust anchor.
struct TestCertificate {
    std::string certificatePem;
    std::string keyPem;
};

// Runs an OpenSSL PEM writer against an in-memory BIO and returns the text. The data pointer
// points into the BIO's own memory, so the string must be copied out before BIO_free.
std::string pemOf(const std::function<int(BIO*)>& write) {
    BIO* bio = BIO_new(BIO_s_mem());
    write(bio);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return pem;
}

// Builds the key and certificate with OpenSSL calls. The signature covers the other fields, so
// X509_sign has to stay after the last change to the certificate, and both PEM texts are made
// before the key and certificate are freed.
TestCertificate makeCertificate() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* x509 = X509_new();
    // The version field counts from zero, so 2 means X.509 version 3, the one that allows
    // extensions such as the subject alternative name below.
    X509_set_version(x509, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x509), 1);
    // Valid from one minute ago to one hour ahead, so a certificate made just now already counts
    // as started.
    X509_gmtime_adj(X509_getm_notBefore(x509), -60);
    X509_gmtime_adj(X509_getm_notAfter(x509), 3600);
    X509_set_pubkey(x509, key);
    X509_NAME* name = X509_get_subject_name(x509);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1,
                               0);
    // Issuer and subject are the same name and the certificate is signed with its own key, which
    // is what makes it self-signed and usable as its own anchor.
    X509_set_issuer_name(x509, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, x509, x509, nullptr, nullptr, 0);
    X509_EXTENSION* names = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "DNS:localhost");
    X509_add_ext(x509, names, -1);
    X509_EXTENSION_free(names);
    X509_sign(x509, key, EVP_sha256());
    TestCertificate made{pemOf([&](BIO* b) { return PEM_write_bio_X509(b, x509); }), pemOf([&](BIO* b) {
                             return PEM_write_bio_PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr);
                         })};
    X509_free(x509);
    EVP_PKEY_free(key);
    return made;
}

// The function-local static is built on first use and kept, so the server and the anchor file get
// the same certificate. Calling makeCertificate twice would give two different keys, and the
// anchor would no longer match the server.
const TestCertificate& certificate() {
    static const TestCertificate made = makeCertificate();
    return made;
}

// A TLS WebSocket server that answers the connect request, one connection at a time.
class TlsServer {
public:
    // Binds to port 0 so that the system picks a free port, which port() then reads back. The
    // thread starts last, once the certificate and key are loaded, because serve() uses the
    // context straight away.
    TlsServer()
        : context_(ssl::context::tls_server), acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        context_.use_certificate_chain(asio::buffer(certificate().certificatePem));
        context_.use_private_key(asio::buffer(certificate().keyPem), ssl::context::pem);
        thread_ = std::thread([this] { serve(); });
    }
    ~TlsServer() {
        // The flag must be set before the wake-up connection: serve() blocks in accept, and when
        // this connection releases it, it checks the flag and returns. Without the connection,
        // join could wait forever.
        stopping_ = true;
        tcp::socket wake(io_);
        boost::system::error_code ignored;
        wake.connect(acceptor_.local_endpoint(), ignored);
        thread_.join();
    }
    int port() const { return acceptor_.local_endpoint().port(); }

private:
    void serve() {
        while (!stopping_) {
            tcp::socket socket(io_);
            acceptor_.accept(socket);
            if (stopping_) return;
            try {
                // The layers open from the inside out: TLS handshake first, then the WebSocket
                // upgrade, then the messages. A client that refuses the certificate ends things at
                // the handshake or just after it, and the exception leads back to the next accept.
                beast::websocket::stream<beast::ssl_stream<tcp::socket>> ws(std::move(socket), context_);
                ws.next_layer().handshake(ssl::stream_base::server);
                ws.accept();
                beast::flat_buffer buffer;
                ws.read(buffer);
                const auto hello = nlohmann::json::parse(beast::buffers_to_string(buffer.data()));
                // The answer repeats the id of the request, so it works for whatever id the client
                // chose.
                ws.write(asio::buffer(nlohmann::json{{"id", hello["id"]}, {"result", 0}, {"session", 5}}.dump()));
                for (;;) ws.read(buffer);  // until the client goes
            } catch (const std::exception&) {
                // A refused handshake or the client leaving ends this connection only.
            }
        }
    }

    asio::io_context io_;
    ssl::context context_;
    tcp::acceptor acceptor_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// The stream is a temporary, so the file is flushed and closed at the end of that statement,
// before a client is given the path.
std::string writeTrustAnchor() {
    const std::string path = testing::TempDir() + "room-tls-test-ca.pem";
    std::ofstream(path) << certificate().certificatePem;
    return path;
}

// Makes one connection attempt with a fresh client and returns the first result the listener got,
// or -1 with a failed expectation if none came. The client is declared last and so destroyed
// first, while the queue and listener it was given still exist; its going also frees the server
// for the next attempt.
int connectResult(TlsServer& server, const std::string& host, const std::string& caFile, bool forceTls = false) {
    roomtest::TestQueue queue;
    roomtest::RecordingListener listener;
    roomclient::BeastRoomServerClientOptions options;
    options.caFile = caFile;
    options.tls = forceTls;
    roomclient::BeastRoomServerClient client(queue.poster(), options);
    client.initialize("key", host, server.port());
    client.registerListener(&listener);
    client.connect("5", "token");
    EXPECT_TRUE(queue.waitUntil([&] { return !listener.connectResults.empty(); }));
    return listener.connectResults.empty() ? -1 : listener.connectResults.front();
}

TEST(TlsClientTest, ConnectsOnlyToAServerWhoseCertificateIsTrustedAndNamesTheHost) {
    TlsServer server;
    const std::string anchor = writeTrustAnchor();
    EXPECT_EQ(connectResult(server, "wss://localhost", anchor), 0);
    // The same trusted certificate does not name 127.0.0.1: host name verification refuses it.
    EXPECT_EQ(connectResult(server, "wss://127.0.0.1", anchor), roomclient::ResultCode::ConnectionError);
    // Without the test anchor the self-signed certificate is not trusted.
    EXPECT_EQ(connectResult(server, "wss://localhost", ""), roomclient::ResultCode::ConnectionError);
    // A plain client cannot talk to a TLS server.
    EXPECT_EQ(connectResult(server, "ws://localhost", ""), roomclient::ResultCode::ConnectionError);
    // The server still serves, so the refusals above were the client's; the tls option asks for TLS too.
    EXPECT_EQ(connectResult(server, "localhost", anchor, true), 0);
    std::remove(anchor.c_str());
}

}  // namespace
