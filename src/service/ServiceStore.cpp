/*
 * Chooses the storage engine from the prefix of an address and opens it. An address that is
 * malformed or has an unknown prefix ends in a StoreError, so a caller that gets a pointer back
 * has a store.
 */
#include "service/ServiceStore.h"

#include <charconv>

#include "service/RedisStore.h"
#include "service/SqliteStore.h"

namespace Quillfen::Service {

std::unique_ptr<ServiceStore> OpenStore(const std::string& address) {
    constexpr std::string_view kSqlite = "sqlite:";
    constexpr std::string_view kRedis = "redis://";
    if (address.starts_with(kSqlite)) {
        const std::string file = address.substr(kSqlite.size());
        if (file.empty()) throw StoreError("sqlite: no file named (sqlite:FILE)");
        return std::make_unique<SqliteStore>(file);
    }
    if (address.starts_with(kRedis)) {
        const std::string rest = address.substr(kRedis.size());
        const std::size_t colon = rest.rfind(':');
        std::string host = colon == std::string::npos ? rest : rest.substr(0, colon);
        int port = 6379;
        if (colon != std::string::npos) {
            const std::string p = rest.substr(colon + 1);
            const auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), port);
            // Port 0 is refused, since it names no port a client could connect to.
            if (ec != std::errc() || end != p.data() + p.size() || port <= 0 || port > 65535)
                throw StoreError("redis: bad port in " + address);
        }
        if (host.empty()) throw StoreError("redis: no host in " + address);
        return std::make_unique<RedisStore>(host, port);
    }
    throw StoreError("unknown store " + address + " (expected sqlite:FILE or redis://HOST:PORT)");
}

}  // namespace Quillfen::Service
