#pragma once
// Placeholder until its owner fills it in.
struct ProcessState {};
