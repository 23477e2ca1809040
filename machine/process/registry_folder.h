// Where the residency registry lives, and which folders may serve as one.
#pragma once
#include <string>

// A folder is trusted as a registry only when it is a directory of this user that nobody else
// can write; anything else could fake, hide or delete resident blocks. `follow_link` false: a
// symbolic link in its place is not this user's directory either.
bool registry_folder_trusted(const std::string& directory, bool follow_link);
// Creates the missing folders of `path`, each private to this user.
void make_private_directories(const std::string& path);
// A fresh private registry folder ("pc98-residency-XXXXXX" in $XDG_RUNTIME_DIR, else /tmp);
// empty when none can be made.
std::string make_private_registry();
