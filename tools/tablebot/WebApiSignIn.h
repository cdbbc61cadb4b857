#pragma once
#include <string>
#include <utility>
#include <vector>

namespace webclient {
class CurlHttp;
}

// Signs one bot in through the web API, as the app does: LOGIN with its mobile number and password, or
// SIGNUP when that account does not exist yet; then USER_INFO for the room server's address and key.
// The answer's session token is what the room server wants as the authentication of connect.
class WebApiSignIn {
public:
    struct Account {
        std::string mobile;  // 10 digits
        std::string password;
        std::string name;
    };
    struct Session {
        std::string userId;
        std::string displayName;
        std::string token;
        std::string roomHost;  // from USER_INFO
        int roomPort = 0;
        std::string roomApiKey;
        bool signedUp = false;  // a new account was made
    };

    WebApiSignIn(webclient::CurlHttp& http, std::string endpoint, double timeoutSeconds);

    // Throws std::runtime_error saying which step failed and what the server answered.
    Session signIn(const Account& account);

private:
    struct Answer;
    Answer post(const std::string& tag, const std::vector<std::pair<std::string, std::string>>& fields,
                const std::string& token = {});

    webclient::CurlHttp& http_;
    std::string endpoint_;
    double timeoutSeconds_;
};
