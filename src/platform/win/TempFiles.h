#pragma once
// Private temporary files: created in one step with a new unique name (O_EXCL, never
// through a link), readable and writable by their owner only (mode 0600).
// The program's own temporary files carry the prefix "~qz".

#include <QString>

namespace win {

// The user's temporary folder ($TMPDIR, else /tmp).
QString tempFolder();

// Creates a new, empty file "<prefix><hex number><suffix>" in `folder` and returns its
// full path; "" when the folder does not exist or no name could be taken.
QString createUniqueFile(const QString& folder, const QString& prefix, const QString& suffix);

// Deletes a temporary file of the program: only a plain file (not a link) whose name
// begins "~qz" and that belongs to this user. False when it was left alone or could
// not be deleted.
bool removeOwnTempFile(const QString& path);

} // namespace win
