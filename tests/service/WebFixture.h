#pragma once

#include <map>
#include <string>

#include "service/ServiceFixture.h"

namespace QuillfenTest {

inline const std::string kOperatorPassword = "the team's own dashboard password";

// The service with its web pages and dashboard (an operator password set), and a client that
// speaks to it as a browser does: cookies, forms, and the headers browsers add.
class WebFixture : public ServiceFixture {
public:
    struct Page {
        int status = 0;
        std::string body;
        httplib::Headers headers;
        std::string Header(const std::string& name) const;
        // The Set-Cookie header for the cookie, whole, or empty.
        std::string SetCookie(const std::string& name) const;
        // The cookie's value from its Set-Cookie header, or empty.
        std::string CookieValue(const std::string& name) const;
        // The value of the first hidden input of that name.
        std::string Hidden(const std::string& name) const;
    };

protected:
    void SetUp() override;
    Page Fetch(const std::string& path, const std::string& cookies = {}, const httplib::Headers& extra = {});
    Page Submit(const std::string& path, const std::map<std::string, std::string>& fields, const std::string& cookies,
                const httplib::Headers& extra = {});

    // Makes an account through the API; its user id.
    std::string CreateAccount(const std::string& name, const std::string& password = "long enough pw");
    // Signs the player in through the sign-in form; the Cookie header value that carries it.
    std::string SignInPlayer(const std::string& name, const std::string& password = "long enough pw");
    // Signs the operator in through the dashboard's form; the Cookie header value.
    std::string SignInOperator();
    // An entry straight into the store.
    void StoreScore(int song, const std::string& user, long long score, const std::string& name);
};

}  // namespace QuillfenTest
