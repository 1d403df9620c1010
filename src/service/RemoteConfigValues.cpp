/*
 * Turns a JSON object into the configuration text handed to clients and a short version derived
 * from it. Load does the work once, first the values, then a digest over them, then the body that
 * holds both, and the accessors give out those stored results. A text that is refused changes
 * nothing, so the values loaded before it stay in force.
 */
#include "service/RemoteConfigValues.h"

#include <openssl/evp.h>

#include "platform/json/JsonDocument.h"
#include "platform/json/JsonWriter.h"
#include "service/JsonCopy.h"
#include "service/TokenSigner.h"

namespace Quillfen::Service {

RemoteConfigValues::RemoteConfigValues() {
    std::string error;
    // Loading an empty object gives a new instance a real version and a complete body, so both can
    // be handed out before any configuration is read.
    Load("{}", error);
}

bool RemoteConfigValues::Load(std::string_view text, std::string& error) {
    const Platform::JsonDocument doc = Platform::JsonDocument::Parse(text);
    if (!doc.Ok()) {
        error = doc.Error().Describe();
        return false;
    }
    const Platform::JsonView root = doc.Root();
    if (!root.IsObject()) {
        error = "expected a JSON object of values by key";
        return false;
    }
    Platform::JsonWriter values;
    values.BeginObject();
    for (std::size_t i = 0; i < root.Size(); ++i) {
        const Platform::JsonView v = root.At(i);
        values.Key(root.KeyAt(i));
        // Records such as the storage addresses are JSON texts inside the configuration.
        if (v.IsArray() || v.IsObject())
            values.String(JsonCopy::ToText(v));
        else
            JsonCopy::Write(values, v);
    }
    values.EndObject();
    m_values = values.Take();

    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(m_values.data(), m_values.size(), digest, &length, EVP_sha256(), nullptr);
    // Only the first 8 of the 32 digest bytes are kept, which makes a version of 16 hex digits.
    m_version = TokenSigner::ToHex(std::string_view(reinterpret_cast<const char*>(digest), 8));

    Platform::JsonWriter body;
    body.BeginObject();
    body.Key("version");
    body.String(m_version);
    body.Key("values");
    body.Raw(m_values);
    body.EndObject();
    m_body = body.Take();
    return true;
}

std::int64_t RemoteConfigValues::IntegerValue(std::string_view key, std::int64_t fallback) const {
    const Platform::JsonDocument doc = Platform::JsonDocument::Parse(m_values);
    std::int64_t value = 0;
    return doc.Ok() && doc.Root().Find(key).GetInt64(value) ? value : fallback;
}

}  // namespace Quillfen::Service
