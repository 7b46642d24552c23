#pragma once
// The web utilities' classes by name, for the generated site's pages and other late callers.

namespace modMain {
// Serves "qzWeb.clsEMail", "qzWeb.clsDb", "qzWeb.clsGenerateNow", "qzWeb.clsParse" and
// "qzWeb.clsMiniTable" in this process.
void RegisterWebUtilities();
} // namespace modMain
