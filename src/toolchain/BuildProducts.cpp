#include "BuildProducts.h"

#include "DosNames.h"
#include "FileErrors.h"

#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel {

namespace {

struct TFileIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;
    bool operator==(const TFileIdentity&) const = default;
};

// What `path` leads to (through links); nullopt when nothing is there.
std::optional<struct stat> StatusOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return info;
}

// The index of the source that `path` is, through any name or link; nullopt for none.
std::optional<size_t> SourceIndex(const std::string& path, const std::vector<std::string>& sources) {
    const std::optional<struct stat> product = StatusOf(path);
    if (!product) return std::nullopt;
    const TFileIdentity identity{product->st_dev, product->st_ino};
    for (size_t i = 0; i < sources.size(); ++i) {
        const std::optional<struct stat> source = StatusOf(sources[i]);
        if (source && TFileIdentity{source->st_dev, source->st_ino} == identity) return i;
    }
    return std::nullopt;
}

std::string RefusalText(TProductRefusal::TReason reason, const std::string& product) {
    switch (reason) {
    case TProductRefusal::TReason::IsTheDocument:
        return "The build would write its result over \"" + product + "\", which is the document itself.";
    case TProductRefusal::TReason::IsAnIncludedFile:
        return "The build would write its result over \"" + product + "\", which the document includes.";
    case TProductRefusal::TReason::NotAFile:
        return "The build cannot put its result in \"" + product + "\": something that is not a file is there.";
    }
    return product;
}

} // namespace

TBuildProducts BuildProductsOf(const std::string& documentPath, TProgramKind kind, bool listingAndMap) {
    TBuildProducts products;
    products.Object = ProductPath(documentPath, "obj");
    products.Program = ProductPath(documentPath, kind == TProgramKind::Com ? "com" : "exe");
    for (const std::string_view extension : {"obj", "com", "exe"}) {
        products.OldProducts.push_back(ProductPath(documentPath, extension));
    }
    if (listingAndMap) {
        products.Listing = ProductPath(documentPath, "lst");
        products.Map = ProductPath(documentPath, "map");
        products.OldProducts.push_back(products.Listing);
        products.OldProducts.push_back(products.Map);
    }
    return products;
}

TProductRefusal::TProductRefusal(TReason reason, std::string product)
    : std::runtime_error(RefusalText(reason, product)), reason_(reason), product_(std::move(product)) {}

void CheckProducts(const TBuildProducts& products, const std::vector<std::string>& sources) {
    for (const std::string* product : {&products.Object, &products.Program, &products.Listing, &products.Map}) {
        if (product->empty()) continue;
        if (const std::optional<size_t> source = SourceIndex(*product, sources)) {
            throw TProductRefusal(*source == 0 ? TProductRefusal::TReason::IsTheDocument
                                               : TProductRefusal::TReason::IsAnIncludedFile,
                                  *product);
        }
        struct stat info {};
        if (::lstat(product->c_str(), &info) != 0) continue; // not there yet
        const std::optional<struct stat> target = StatusOf(*product);
        // A link that leads nowhere would make the build write wherever it points.
        if (!target || !S_ISREG(target->st_mode)) throw TProductRefusal(TProductRefusal::TReason::NotAFile, *product);
    }
}

void RemoveOldProducts(const TBuildProducts& products, const std::vector<std::string>& sources) {
    for (const std::string& product : products.OldProducts) {
        const std::optional<struct stat> target = StatusOf(product);
        if (!target || !S_ISREG(target->st_mode) || SourceIndex(product, sources)) continue;
        if (::unlink(product.c_str()) != 0 && errno != ENOENT) throw FileCreateError(product, errno);
    }
}

} // namespace korvel
