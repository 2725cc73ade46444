// The files a build makes beside the document (the object file and the program) and the old
// products Make removes first, with the rule that guards the user's work: no product is ever a
// file the build reads. A document named "prog.obj", a program that is a link to the document or
// an object file hard-linked to an included file would otherwise be overwritten by the build.
#pragma once

#include "ProgramKind.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace korvel {

struct TBuildProducts {
    std::string Object;
    std::string Program;
    std::vector<std::string> OldProducts; // what Make removes: the object file, the .COM and the .EXE
    // A build for Debug in Korvel: the listing and the map (else empty); Make removes them too.
    std::string Listing;
    std::string Map;
};

// The products of `documentPath` built as a `kind` program (ProductPath names each), with the
// listing and the map when `listingAndMap`.
TBuildProducts BuildProductsOf(const std::string& documentPath, TProgramKind kind, bool listingAndMap = false);

// Why a build cannot put a product where it belongs.
class TProductRefusal : public std::runtime_error {
public:
    enum class TReason {
        IsTheDocument,   // the product would be the document itself
        IsAnIncludedFile, // a file the document includes
        NotAFile,        // a folder, a device or the like is there
    };
    TProductRefusal(TReason reason, std::string product);

    TReason Reason() const { return reason_; }
    const std::string& Product() const { return product_; }

private:
    TReason reason_;
    std::string product_;
};

// `sources` are the files the build reads, the document first. Throws TProductRefusal when the
// object file or the program would be one of them (the same file, under any name or link) or is
// there as something other than a file.
void CheckProducts(const TBuildProducts& products, const std::vector<std::string>& sources);

// Make's first step: removes the old products that are there, except any that is one of the
// `sources` (a document named "notes.com" is no old program of "notes"). Throws FileCreateError.
void RemoveOldProducts(const TBuildProducts& products, const std::vector<std::string>& sources);

} // namespace korvel
