#pragma once
// The output folder of a job is made ready before the first drawing: one that does not exist is
// created (its parent must exist, as with mkdir), and one that cannot be used (no folder, or one no
// file can be made in) fails the job with the system's reason.

#include <string>

// Empty when the folder exists as a folder a file can be made in, or was created; otherwise a
// message naming the folder and the system's reason ("No such file or directory", "Not a
// directory", "Permission denied", ...).
std::string prepareOutputFolder(const std::string& folder);

// What prepareOutputFolder would answer, with nothing left behind: for a folder that is not there yet,
// whether its parent is a folder it can be made in.
std::string outputFolderProblem(const std::string& folder);

// The folders of a relative path ("sub/deeper/") below an existing output folder, made one level
// after the other; empty when all are there, else a message naming the folder and the reason.
std::string prepareOutputSubfolders(const std::string& outputFolder, const std::string& relative);
