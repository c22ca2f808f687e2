/*
 * Builds the addresses of the sites named by settings. bundledSiteAddress turns a bundle folder
 * into a percent-escaped file: URL, and siteAddress joins a stored base with a path; for file:
 * addresses only, it then maps a folder to its index.html and picks the interface language's page
 * beside it when that file exists.
 */
#include "Classes/App/SiteLinks.h"

#include <filesystem>

#include "Classes/Core/Language.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StringUtils.h"
#include "platform/net/URLParts.h"

std::string bundledSiteAddress(const std::string& folder) {
    return "file://" + str::percentEscape(Paths::bundleResource(folder));
}

std::string siteAddress(const char* key, const std::string& path) {
    std::string base = NSUserDefaults::standardUserDefaults().stringForKey(key).value_or("");
    if (base.empty()) {
        NSLog("No address set under \"%@\".", key);
        return {};
    }
    while (!path.empty() && !base.empty() && base.back() == '/') base.pop_back();
    std::string address = base + path;
    URLParts parts;
    if (URLParts::parse(address, parts) && parts.scheme == "file") {
        std::error_code ec;
        // The local path is the URL's path unescaped, or the raw path where unescaping fails.
        std::string local = str::percentUnescape(parts.path).value_or(parts.path);
        // The error code keeps the check from throwing: an unreadable path counts as not a folder.
        if (std::filesystem::is_directory(local, ec)) {
            while (!address.empty() && address.back() == '/') address.pop_back();
            address += "/index.html";
            local += "/index.html";
        }
        // Our own pages come in each interface language as a page beside the English one
        // ("index.ar.html" beside "index.html"), which links to its own language's pages.
        const std::string language = Language::currentLanguage();
        const std::string html = ".html";
        // Both forms must end in ".html" so the same suffix can be cut from each; for "ar",
        // "/s/index.html" becomes "/s/index.ar.html" in the address as in the file checked.
        if (language != "en" && str::hasSuffix(local, html) && str::hasSuffix(address, html)) {
            const std::string translated = "." + language + html;
            if (std::filesystem::is_regular_file(local.substr(0, local.size() - html.size()) + translated, ec))
                address = address.substr(0, address.size() - html.size()) + translated;
        }
    }
    return address;
}
