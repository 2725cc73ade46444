#include "RecoveryCopyWriting.h"

#include "FileIO.h"

namespace korvel {

void WriteRecoveryCopy(const std::string& path, const TRecoveryCopy& names, const TLineStore::TSnapshot& text) {
    // The header carries the text's length and checksum, so the text is read twice: once to sum
    // it up, once to write it.
    uint64_t length = 0;
    uint64_t checksum = RecoveryChecksumStart;
    text.ForEachPiece([&](std::string_view piece) {
        length += piece.size();
        checksum = RecoveryChecksum(piece, checksum);
        return true;
    });
    const std::string header = RecoveryCopyHeader(names, length, checksum);
    WriteFileAtomically(path, TFileContents{header.size() + length, [&](const auto& write) {
                                                return write(header) && text.ForEachPiece(write);
                                            }});
}

} // namespace korvel
