// Which server addresses the app may use: plain text only to this machine, TLS everywhere else.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "account/WebSettings.h"
#include "engine/ServerAddress.h"

namespace {

using engine::ServerAddress;

// plainTextRefusal returns the reason for turning an address down, or nothing when it may be used.
// Case does not matter in the scheme or the host, and an address elsewhere in the 127 block counts
// as this machine too.
TEST(ServerAddressTest, WebAddressesArePlainOnlyToThisMachine) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // Some refused rows only look local: a loopback number or localhost can begin a longer domain
    // name, or stand before an @ as the user part, and the host is then another machine.
    for (const Case& c :
         {Case{"http://127.0.0.1:8080/api/index.php", true}, Case{"http://127.9.8.7/x", true},
          Case{"http://localhost:9/", true}, Case{"HTTP://LocalHost/", true},
          Case{"http://[::1]:8080/api/index.php", true}, Case{"https://rummy.example.in/api/index.php", true},
          Case{"HTTPS://rummy.example.in/", true}, Case{"https://10.0.0.5:8443/", true},
          Case{"http://rummy.example.in/api/index.php", false}, Case{"http://10.0.0.5:8080/", false},
          Case{"http://127.0.0.1.example.com/", false}, Case{"http://localhost.example.com/", false},
          Case{"http://127.0.0.1@example.com/", false}, Case{"http://[::2]/", false},
          Case{"http://[::ffff:127.0.0.1]/", false}, Case{"ftp://127.0.0.1/", false},
          Case{"rummy.example.in/api", false}, Case{"https://", false}, Case{"", false}}) {
        SCOPED_TRACE(c.url);
        const auto refusal = ServerAddress::plainTextRefusal(c.url);
        EXPECT_EQ(!refusal, c.allowed);
        if (refusal) {
            // The message has to name the scheme that would be accepted.
            EXPECT_NE(refusal->find("https://"), std::string::npos) << *refusal;
        }
    }
}

TEST(ServerAddressTest, RoomHostsOfAnotherMachineGetTlsAndPlainOnesAreRefused) {
    struct Case {
        const char* host;
        const char* used;  // nullptr: refused
    };
    for (const Case& c :
         {Case{"127.0.0.1", "127.0.0.1"}, Case{"ws://127.0.0.1", "ws://127.0.0.1"}, Case{"localhost", "localhost"},
          Case{"::1", "::1"}, Case{"ws://[::1]", "ws://[::1]"},
          Case{"wss://rooms.example.in", "wss://rooms.example.in"}, Case{"wss://127.0.0.1", "wss://127.0.0.1"},
          Case{"rooms.example.in", "wss://rooms.example.in"}, Case{"10.0.0.5", "wss://10.0.0.5"},
          Case{"ws://rooms.example.in", nullptr}, Case{"WS://10.0.0.5/", nullptr},
          Case{"ws://127.0.0.1.example.com", nullptr}}) {
        SCOPED_TRACE(c.host);
        if (c.used) {
            EXPECT_EQ(ServerAddress::secureRoomHost(c.host), c.used);
        } else {
            // EXPECT_THROW would check only the type. Catching the exception here lets the message
            // be read as well, and ADD_FAILURE covers a call that returns normally.
            try {
                ServerAddress::secureRoomHost(c.host);
                ADD_FAILURE() << "accepted";
            } catch (const std::invalid_argument& refused) {
                EXPECT_NE(std::string(refused.what()).find("wss://"), std::string::npos) << refused.what();
            }
        }
    }
}

// requireSecure must throw for a plain address of another machine and name the variable that set
// it, so the wrong setting can be found from the message alone.
TEST(ServerAddressTest, TheAppRefusesSettingsThatWouldSendDataInPlainTextToAnotherMachine) {
    struct Case {
        const char* variable;
        const char* url;
        const char* named;  // in the refusal; nullptr: accepted
    };
    for (const Case& c :
         {Case{"RUMMY_API_URL", "https://rummy.example.in/api/index.php", nullptr},
          Case{"RUMMY_API_URL", "http://rummy.example.in/api/index.php", "RUMMY_API_URL"},
          Case{"RUMMY_PAYMENT_URL", "http://pay.example.in/app_payment.php", "RUMMY_PAYMENT_URL"},
          Case{"RUMMY_ACCOUNT_PAGE_URL", "http://10.1.1.1/ViewController.php", "RUMMY_ACCOUNT_PAGE_URL"},
          Case{"RUMMY_VERIFICATION_URL", "http://localhost:8080/verify/", nullptr}}) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.url);
        WebSettings settings;
        // This lookup replaces the real environment, so the machine running the test has no
        // influence. Only the case's variable is set; the other addresses keep their defaults,
        // which must themselves pass for the accepted rows to succeed.
        settings.applyEnvironment([&](const std::string& name) -> std::optional<std::string> {
            if (name == c.variable) return c.url;
            return std::nullopt;
        });
        if (!c.named) {
            EXPECT_NO_THROW(settings.requireSecure());
            continue;
        }
        try {
            settings.requireSecure();
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& refused) {
            EXPECT_NE(std::string(refused.what()).find(c.named), std::string::npos) << refused.what();
        }
    }
    // The same object is refused and then accepted, so the second pointAt must replace each
    // address that the first one left in plain text.
    WebSettings remote;
    remote.pointAt("http://rummy.example.in:8080");
    EXPECT_THROW(remote.requireSecure(), std::invalid_argument);
    remote.pointAt("https://rummy.example.in");
    EXPECT_NO_THROW(remote.requireSecure());
}

}  // namespace
