// Whether an output file can be written, found out without writing it.
#include "host/app/output_file.h"

#include <windows.h>

#include <filesystem>
#include <vector>

namespace {

// Words the codes a user can act on; the rest keep their number so they can be looked up.
std::string error_text(DWORD code) {
    switch (code) {
    case ERROR_ACCESS_DENIED:
        return "writing to it is not allowed";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return "another program has it open";
    case ERROR_INVALID_NAME:
        return "the file name is not valid";
    default:
        return "it cannot be opened for writing (error " + std::to_string(code) + ")";
    }
}

// Whether the folder's security lets this process add a file to it; true
// where that cannot be found out.
bool folder_takes_new_files(const std::string &folder) {
    const SECURITY_INFORMATION parts =
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    DWORD size = 0;
    // The first call passes no buffer and is expected to fail; it only reports the size needed. A
    // size still 0 means the descriptor cannot be had, which counts as "cannot tell".
    GetFileSecurityA(folder.c_str(), parts, nullptr, 0, &size);
    if (!size) return true;
    std::vector<char> descriptor(size);
    if (!GetFileSecurityA(folder.c_str(), parts, descriptor.data(), size, &size)) return true;
    HANDLE processToken = nullptr, token = nullptr;
    // DuplicateToken needs the TOKEN_DUPLICATE right on the process token.
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &processToken)) return true;
    // AccessCheck asks for an impersonation token.
    BOOL duplicated = DuplicateToken(processToken, SecurityImpersonation, &token);
    // Closed before the result is examined, so the handle is released on both paths.
    CloseHandle(processToken);
    if (!duplicated) return true;
    GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    DWORD wanted = FILE_ADD_FILE, granted = 0;
    // AccessCheck accepts no generic rights in the wanted mask. FILE_ADD_FILE is already a
    // specific right and passes through unchanged.
    MapGenericMask(&wanted, &mapping);
    PRIVILEGE_SET privileges;
    DWORD privilegesSize = sizeof privileges;
    BOOL allowed = TRUE;
    BOOL checked = AccessCheck(descriptor.data(), token, wanted, &mapping, &privileges, &privilegesSize,
                               &granted, &allowed);
    CloseHandle(token);
    // Only a completed check that says no gives false; if AccessCheck itself fails, the folder
    // passes.
    return !checked || allowed;
}

}  // namespace

// Goes from the folder to the file and then to the folder's rights, stopping at the first
// obstacle. `reason` is written only when the result is false.
bool output_file_writable(const std::string &path, std::string &reason) {
    if (path.empty()) {
        reason = "the file name is empty";
        return false;
    }
    // "out\a.png" gives "out", while a bare "a.png" gives an empty parent, which stands for the
    // working directory.
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    DWORD folderAttributes = GetFileAttributesA(folder.c_str());
    if (folderAttributes == INVALID_FILE_ATTRIBUTES) {
        // Fetched at once, before building the text can make other system calls.
        DWORD code = GetLastError();
        reason = "the folder " + folder +
                 (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND
                      ? " does not exist"
                      : " cannot be reached (error " + std::to_string(code) + ")");
        return false;
    }
    if (!(folderAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        reason = folder + " is not a folder";
        return false;
    }
    DWORD attributes = GetFileAttributesA(path.c_str());
    // From here on ERROR_SUCCESS means that something exists at the path, and ERROR_FILE_NOT_FOUND
    // that a new file would be created.
    DWORD code = attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : ERROR_SUCCESS;
    if (code != ERROR_SUCCESS && code != ERROR_FILE_NOT_FOUND) {
        reason = error_text(code);
        return false;
    }
    if (code == ERROR_SUCCESS) {
        // Folders and read-only files are sorted out before the open, which would otherwise report
        // them less precisely as access denied.
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            reason = "it is a folder";
            return false;
        }
        if (attributes & FILE_ATTRIBUTE_READONLY) {
            reason = "the file is read-only";
            return false;
        }
        // Appending leaves the file as it is; only a refusal matters here.
        HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // If another program holds the file without sharing it for writing, the open fails here
        // and error_text says so.
        if (file == INVALID_HANDLE_VALUE) {
            reason = error_text(GetLastError());
            return false;
        }
        CloseHandle(file);
    }
    // Reached for new and existing files alike.
    if (!folder_takes_new_files(folder)) {
        reason = "the folder " + folder + " does not let files be added to it";
        return false;
    }
    return true;
}
