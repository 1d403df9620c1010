/*
 * Keeps popup templates in one map from resource path to template, filled by Register and read by
 * Load.
 */
#include "ui/UIPopUpResources.h"

#include <map>
#include <memory>

namespace Quillfen {
namespace {

// Templates are held by pointer so a reference handed out stays valid when others register.
std::map<std::string, std::unique_ptr<UIPopUpTemplate>, std::less<>>& Registry() {
    // Created on first use, so registering during static initialisation works, and never deleted,
    // so templates last until the process ends.
    static auto* registry = new std::map<std::string, std::unique_ptr<UIPopUpTemplate>, std::less<>>;
    return *registry;
}

}  // namespace

std::string UIPopUpResources::NameOfPath(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

void UIPopUpResources::Register(std::string path, UIPopUpTemplate popupTemplate) {
    // Must come before the path is moved into the map.
    if (popupTemplate.name.empty()) popupTemplate.name = NameOfPath(path);
    // A repeated path overwrites the existing object, so pointers from Load stay valid and see the
    // new template.
    auto& slot = Registry()[std::move(path)];
    if (slot)
        *slot = std::move(popupTemplate);
    else
        slot = std::make_unique<UIPopUpTemplate>(std::move(popupTemplate));
}

const UIPopUpTemplate* UIPopUpResources::Load(std::string_view path) {
    const auto& registry = Registry();
    auto it = registry.find(path);
    return it == registry.end() ? nullptr : it->second.get();
}

}  // namespace Quillfen
