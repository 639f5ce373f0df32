// Checks, before a command starts its work, that the file it will write at
// the end can be written, so that a missing folder or a read-only file is
// reported before anything is done rather than after.
#ifndef QV_HOST_OUTPUT_FILE_H
#define QV_HOST_OUTPUT_FILE_H

#include <string>

// True when `path` can be written; otherwise false and `reason` says why
// ("the folder X does not exist", "it is a folder", "the file is
// read-only", ...).  Nothing is created or changed: an existing file is
// opened for appending and closed again; for a new one the folder must
// exist and let this process add files to it.  The folder is checked for an
// existing file too, as a replacement is written beside it first.  Where
// the system cannot tell, the path passes and the write itself reports.
bool output_file_writable(const std::string &path, std::string &reason);

#endif
