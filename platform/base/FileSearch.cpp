// FindFirst/FindNext/FindClose on a POSIX folder.
#include "base/Files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

// FindFirst reads the whole listing at once, and Next indexes the entry that FindNext hands out
// next. The state is shared through rec.FindHandle, so copies of a TSearchRec advance the same
// cursor.
struct TSearchState {
    std::vector<TSearchRec> Entries;
    size_t Next = 0;
};

// These are the Windows error codes for file not found, path not found and no more files.
static constexpr int kErrorFileNotFound = 2;
static constexpr int kErrorPathNotFound = 3;
static constexpr int kErrorNoMoreFiles = 18;

static char Fold(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

static bool Match(std::string_view name, std::string_view mask)
{
    // Iterative wildcard match with one back-tracking point per '*'.
    size_t n = 0, m = 0, starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        // Case is folded on both sides for ASCII only, and '?' takes any one character.
        if (m < mask.size() && (mask[m] == '?' || Fold(mask[m]) == Fold(name[n]))) {
            ++n, ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest.
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

bool MatchesMask(std::string_view name, std::string_view mask)
{
    // "*.*" is every name, also one without a dot, as on Windows.
    if (mask == "*.*")
        mask = "*";
    return Match(name, mask);
}

static int AttributesOf(const std::string& folder, const std::string& name, const struct stat& st)
{
    int attr = 0;
    if (S_ISDIR(st.st_mode))
        attr |= faDirectory;
    else
        attr |= faArchive;
    // Dot names are hidden, except "." (size 1) and "..".
    if (name.size() > 1 && name[0] == '.' && name != "..")
        attr |= faHidden;
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode))
        attr |= faSysFile;
    // Read-only reflects whether this process may write the entry, not its mode bits.
    if (::access((folder + name).c_str(), W_OK) != 0)
        attr |= faReadOnly;
    return attr;
}

int FindFirst(const AnsiString& pathAndMask, int attr, TSearchRec& rec)
{
    // Any earlier search held in rec is dropped.
    FindClose(rec);
    AnsiString posix = ToPosixPath(pathAndMask);
    size_t sep = posix.find_last_of('/');
    // Without a '/', the mask is searched in the current folder.
    AnsiString folder = sep == AnsiString::npos ? AnsiString("./") : posix.substr(0, sep + 1);
    AnsiString mask = sep == AnsiString::npos ? posix : posix.substr(sep + 1);

    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return kErrorPathNotFound;
    // Entries whose attributes the caller did not ask for are left out; plain files always count.
    int exclude = ~attr & (faHidden | faSysFile | faVolumeID | faDirectory);
    auto state = std::make_shared<TSearchState>();
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (!MatchesMask(name, mask))
            continue;
        struct stat st;
        // stat follows links. A dangling link fails it, so lstat describes the link itself, which
        // then counts as a system file.
        if (::stat((folder + name).c_str(), &st) != 0 && ::lstat((folder + name).c_str(), &st) != 0)
            continue;
        TSearchRec found;
        found.Name = name;
        found.Attr = AttributesOf(folder, name, st);
        found.Size = S_ISDIR(st.st_mode) ? 0 : int64_t(st.st_size);
        // An attr of just faDirectory drops hidden and system entries but keeps plain files and
        // visible folders; faArchive and faReadOnly never exclude anything.
        if (found.Attr & exclude)
            continue;
        state->Entries.push_back(std::move(found));
    }
    ::closedir(dir);
    // An empty listing is "file not found", not "no more files".
    if (state->Entries.empty())
        return kErrorFileNotFound;
    // A stable order, by name without regard to case, as Windows' file systems list.
    std::sort(state->Entries.begin(), state->Entries.end(), [](const TSearchRec& a, const TSearchRec& b) {
        AnsiString la = LowerCase(a.Name), lb = LowerCase(b.Name);
        // Names equal up to case are ordered bytewise, so the order does not depend on readdir.
        return la != lb ? la < lb : a.Name < b.Name;
    });
    rec.ExcludeAttr = exclude;
    rec.FindHandle = state;
    // FindNext fills rec with the first entry and returns 0.
    return FindNext(rec);
}

int FindNext(TSearchRec& rec)
{
    TSearchState* state = rec.FindHandle.get();
    if (!state || state->Next >= state->Entries.size())
        return kErrorNoMoreFiles;
    const TSearchRec& entry = state->Entries[state->Next++];
    rec.Name = entry.Name;
    rec.Attr = entry.Attr;
    rec.Size = entry.Size;
    return 0;
}

void FindClose(TSearchRec& rec) { rec.FindHandle.reset(); }
