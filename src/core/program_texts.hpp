// The program's name and version, and the texts its files carry.
#pragma once

#ifndef LAPO_VERSION
#error "LAPO_VERSION is the project's version, defined in CMakeLists.txt"
#endif

// The version is the project's (project(VERSION) in CMakeLists.txt) and
// nothing else's: the screen's header, the banners and --version, which
// each program prints as its name and the version ("lapo-export 1.06").
inline constexpr char program_version[] = LAPO_VERSION;
inline constexpr char program_title[] = "Lapo v" LAPO_VERSION;

// The files keep the texts the first program of their layout wrote: a
// restore compares the snapshot's header byte for byte, and a new version
// of the program writes the same report. They do not follow the version.
inline constexpr char snapshot_header[] = "Lapo v1.06 DATA:";
// The older headers of the same layout, which a restore still accepts.
inline constexpr const char* accepted_snapshot_headers[] = {
    "Lapo v1.04 DATA:",
    "Lapo v1.05 DATA:",
    snapshot_header,
};
// The end of the report's first line.
inline constexpr char report_signature[] = "   Lapo v1.06";
