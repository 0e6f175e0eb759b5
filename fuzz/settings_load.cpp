// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary text to the settings loader as a settings file would hold it: parsed, checked
// against the key suffixes and, when accepted, merged into a store of the defaults, as at start-up
// and from the File menu. Beyond crashes it checks that a merge never adds or drops a key and
// never lets in a value its key's suffix refuses, and that every stored value reads back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "orbiscope/core/globals.h"
#include "orbiscope/core/settings_content.h"

using namespace orbiscope;
using json = nlohmann::ordered_json;

namespace {

json default_store() {
    json store = json::object();
    for (const QString& widget :
         {WDGBANNER, WDGSETTINGS, WDGSTATUS, WDGSKYVIEW, WDGLEVELS, WDGSCATTER, WDGCONSOLE})
        store[widget.toStdString()] = true;
    for (const auto& [key, value] : default_settings().items()) store[key] = value;
    return store;
}

void read_every_value(const json& store) {
    volatile std::size_t sink = 0;
    for (const auto& [key, value] : store.items()) {
        sink = sink + is_truthy(value) + as_number(value).has_value() + as_int(value).has_value();
        sink = sink + static_cast<std::size_t>(value_text(value).size());
    }
    (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ConfigText read =
        parse_config(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read.settings.is_object()) __builtin_trap();
    if (!read.error.isEmpty()) return 0;

    json store = default_store();
    const std::size_t keys = store.size();
    const QString refused = apply_config(store, read.settings);
    if (store.size() != keys) __builtin_trap();
    if (!validate_config(store).isEmpty()) __builtin_trap();
    if (refused.isEmpty() &&
        as_number(store["guiupdateinterval_f"]).value_or(0.0) < MIN_GUI_UPDATE_INTERVAL)
        __builtin_trap();
    read_every_value(store);
    return 0;
}
