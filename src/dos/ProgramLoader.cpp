#include "ProgramLoader.h"

#include "AsciiCase.h"
#include "DosNames.h"
#include "FileDescriptor.h"
#include "FileErrors.h"
#include "MachineText.h"
#include "PathParts.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace korvel {

namespace {

constexpr size_t ComLimit = 0xFF00;
constexpr size_t ReadLimit = MemorySize; // no program larger than the first megabyte can load
constexpr uint16_t ParagraphsOfPsp = 0x10;

uint16_t WordAt(std::string_view bytes, size_t offset) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) | (static_cast<uint8_t>(bytes[offset + 1]) << 8));
}

std::string ReadProgram(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw TLoadError(TLoadProblem::CannotOpen, path, SystemErrorText(errno));
    if (!S_ISREG(info.st_mode)) throw TLoadError(TLoadProblem::NotAFile, path);
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) throw TLoadError(TLoadProblem::CannotOpen, path, SystemErrorText(errno));
    std::string bytes;
    bytes.resize(ReadLimit + 1);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw TLoadError(TLoadProblem::CannotOpen, path, SystemErrorText(errno));
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

bool IsFcbTerminator(char c) {
    return static_cast<unsigned char>(c) <= ' ' || std::string_view(".\"/\\[]:|<>+=;,").find(c) != std::string_view::npos;
}

// Name or extension into `width` places of `out`, from `text` at `at`.
void ParseFcbPart(std::string_view text, size_t& at, size_t width, std::string& out) {
    size_t placed = 0;
    while (at < text.size() && !IsFcbTerminator(text[at])) {
        const char c = text[at++];
        if (placed == width) continue; // DOS skips what does not fit
        if (c == '*') {
            while (placed < width) {
                out += '?';
                ++placed;
            }
            continue;
        }
        out += AsciiUpper(c);
        ++placed;
    }
    out.append(width - placed, ' ');
}

std::vector<std::string_view> Parameters(std::string_view tail) {
    std::vector<std::string_view> parameters;
    size_t at = 0;
    while (at < tail.size()) {
        while (at < tail.size() && (tail[at] == ' ' || tail[at] == '\t')) ++at;
        const size_t start = at;
        while (at < tail.size() && tail[at] != ' ' && tail[at] != '\t') ++at;
        if (at > start) parameters.push_back(tail.substr(start, at - start));
    }
    return parameters;
}

void WritePsp(TDosMemory& memory, uint16_t psp, uint16_t top, uint16_t environment, std::string_view tail,
              uint16_t& fcbDrives) {
    const uint32_t base = Linear(psp, 0);
    memory.Fill(base, 0x100, 0);
    memory.Write(base, "\xCD\x20");                 // INT 20h, where a .COM program's RET lands
    memory.SetWord(base + 0x02, top);               // the first paragraph after the program's memory
    memory.SetWord(base + 0x16, psp);               // the parent: none, so itself
    memory.Write(base + 0x18, "\x01\x01\x01\x00\x02"); // handles 0 to 4 open
    memory.Fill(base + 0x1D, 15, 0xFF);
    memory.SetWord(base + 0x2C, environment);
    memory.SetWord(base + 0x32, 20);                // the handle table's size and place
    memory.SetWord(base + 0x34, 0x18);
    memory.SetWord(base + 0x36, psp);
    memory.Write(base + 0x50, "\xCD\x21\xCB");      // INT 21h, RETF: DOS called far
    const std::vector<std::string_view> parameters = Parameters(tail);
    fcbDrives = 0;
    for (size_t i = 0; i < 2; ++i) {
        bool valid = true;
        const std::string fcb = ParseFcbName(i < parameters.size() ? parameters[i] : std::string_view(), valid);
        memory.Write(base + (i == 0 ? 0x5C : 0x6C), fcb);
        if (!valid) fcbDrives |= static_cast<uint16_t>(0xFF << (8 * i));
    }
    const std::string line = tail.empty() ? std::string() : " " + std::string(tail);
    memory.SetByte(base + 0x80, static_cast<uint8_t>(line.size()));
    memory.Write(base + 0x81, line);
    memory.SetByte(base + 0x81 + static_cast<uint32_t>(line.size()), 0x0D);
}

uint16_t Paragraphs(size_t bytes) { return static_cast<uint16_t>((bytes + 15) / 16); }

} // namespace

std::string ParseFcbName(std::string_view parameter, bool& valid) {
    std::string fcb(1, '\0');
    valid = true;
    size_t at = 0;
    if (parameter.size() >= 2 && parameter[1] == ':') {
        const char letter = AsciiUpper(parameter[0]);
        if (letter >= 'A' && letter <= 'Z') fcb[0] = static_cast<char>(letter - 'A' + 1);
        valid = letter == 'C';
        at = 2;
    }
    ParseFcbPart(parameter, at, 8, fcb);
    if (at < parameter.size() && parameter[at] == '.') ++at;
    ParseFcbPart(parameter, at, 3, fcb);
    fcb.append(4, '\0'); // the current block and the record size
    return fcb;
}

std::string ProgramDosName(std::string_view fileName) {
    if (IsVisibleDosName(fileName)) return *DosFileName(fileName);
    const size_t dot = fileName.rfind('.');
    std::string name = ShortDosBaseName(fileName);
    if (dot != std::string_view::npos) {
        if (std::optional<std::string> extension = DosFileName("X." + std::string(fileName.substr(dot + 1)))) {
            name += extension->substr(1);
        }
    }
    return name;
}

TLoadedProgram LoadProgram(TDosMemory& memory, TMemoryArena& arena, const std::string& hostPath, std::string_view tail) {
    if (tail.size() + 1 > CommandTailRoom) throw TLoadError(TLoadProblem::CommandLineTooLong, hostPath, std::to_string(CommandTailRoom - 1));
    const std::string image = ReadProgram(hostPath);
    TLoadedProgram program;
    program.Kind = image.size() >= 2 && (image.compare(0, 2, "MZ") == 0 || image.compare(0, 2, "ZM") == 0)
                       ? TProgramKind::Exe
                       : TProgramKind::Com;
    program.DosPath = "C:\\" + ProgramDosName(FileNameOf(hostPath));

    // The environment: PATH, the end of the strings, a count and the program's path.
    std::string environment = std::string("PATH=C:\\") + '\0' + '\0' + "\x01" + '\0' + program.DosPath + '\0';
    arena.Reset();
    const uint16_t environmentSize = Paragraphs(environment.size());
    program.Environment = static_cast<uint16_t>(FirstMemoryBlock + 1);
    program.Psp = static_cast<uint16_t>(program.Environment + environmentSize + 1);
    arena.Allocate(environmentSize, program.Psp);
    memory.Write(Linear(program.Environment, 0), environment);
    const uint16_t available = arena.LargestFree();

    size_t imageStart = 0, imageSize = image.size();
    uint32_t allocation = available;
    if (program.Kind == TProgramKind::Com) {
        if (image.size() > ComLimit) throw TLoadError(TLoadProblem::ComTooLarge, hostPath, std::to_string(image.size()));
    } else {
        if (image.size() < 0x1C) throw TLoadError(TLoadProblem::ExeHeaderBroken, hostPath);
        const uint32_t lastPage = WordAt(image, 2), pages = WordAt(image, 4);
        const uint32_t headerSize = WordAt(image, 8) * 16u;
        const uint32_t end = pages * 512 - (lastPage == 0 ? 0 : 512 - lastPage);
        if (pages == 0 || lastPage >= 512 || headerSize < 0x1C || headerSize > end || headerSize > image.size()) {
            throw TLoadError(TLoadProblem::ExeHeaderBroken, hostPath);
        }
        // A file shorter than its header says loads as far as it goes, as under DOS.
        imageStart = headerSize;
        imageSize = std::min<size_t>(end, image.size()) - headerSize;
        const uint32_t need = ParagraphsOfPsp + Paragraphs(imageSize) + WordAt(image, 0x0A);
        const uint32_t want = ParagraphsOfPsp + Paragraphs(imageSize) + WordAt(image, 0x0C);
        if (need > available) throw TLoadError(TLoadProblem::NotEnoughMemory, hostPath, std::to_string((need * 16 + 1023) / 1024));
        allocation = std::clamp<uint32_t>(want, need, available);
    }
    const TArenaResult block = arena.Allocate(static_cast<uint16_t>(allocation), program.Psp);
    if (block.Error != TDosError::None || block.Segment != program.Psp) {
        throw TLoadError(TLoadProblem::NotEnoughMemory, hostPath, std::to_string(image.size() / 1024 + 1));
    }
    program.LoadSegment = static_cast<uint16_t>(program.Psp + ParagraphsOfPsp);
    const uint16_t top = static_cast<uint16_t>(program.Psp + allocation);
    uint16_t fcbDrives = 0;
    WritePsp(memory, program.Psp, top, program.Environment, tail, fcbDrives);
    memory.Write(Linear(program.LoadSegment, 0), std::string_view(image).substr(imageStart, imageSize));

    TRegisters& entry = program.Entry;
    entry.Eax = fcbDrives;
    entry.Ecx = 0x00FF;
    entry.Edx = program.Psp;
    entry.Ebp = 0x091C;
    entry.Eflags = 0x0202;
    entry.Ds = entry.Es = program.Psp;
    if (program.Kind == TProgramKind::Com) {
        entry.Cs = entry.Ss = program.Psp;
        entry.Eip = 0x100;
        entry.Esp = 0xFFFE;
        memory.SetWord(Linear(program.Psp, 0xFFFE), 0); // RET goes to PSP:0000, INT 20h
    } else {
        const uint32_t count = WordAt(image, 6), table = WordAt(image, 0x18);
        if (table + count * 4 > image.size()) throw TLoadError(TLoadProblem::ExeRelocationBroken, hostPath);
        const uint32_t low = Linear(program.LoadSegment, 0);
        const uint32_t high = static_cast<uint32_t>(top) << 4;
        for (uint32_t i = 0; i < count; ++i) {
            const uint16_t offset = WordAt(image, table + i * 4), segment = WordAt(image, table + i * 4 + 2);
            const uint32_t target = (static_cast<uint32_t>(program.LoadSegment + segment) << 4) + offset;
            if (target < low || target + 2 > high) throw TLoadError(TLoadProblem::ExeRelocationBroken, hostPath);
            memory.SetWord(target, static_cast<uint16_t>(memory.Word(target) + program.LoadSegment));
        }
        entry.Ss = static_cast<uint16_t>(program.LoadSegment + WordAt(image, 0x0E));
        entry.Esp = WordAt(image, 0x10);
        entry.Cs = static_cast<uint16_t>(program.LoadSegment + WordAt(image, 0x16));
        entry.Eip = WordAt(image, 0x14);
    }
    entry.Esi = entry.Eip;
    entry.Edi = entry.Esp;
    return program;
}

} // namespace korvel
