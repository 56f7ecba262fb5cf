#pragma once

#include <string_view>

// The in-process side of the seam that a test build links in place of the system's calls
// (windows_calls_seam.cpp), for a test that drives the platform layer itself.
namespace pair::windows::seam {

// Replaces the plan with `plan`, written as PAIR_SEAM_PLAN is ("" plans no failure), starts
// every call's count again from 0 and empties the log; the environment is then never read.
// Gives false for an ill-formed plan, which leaves no failure planned.
bool SetPlan(std::string_view plan);

// Every call since the last SetPlan, one line each, in the form PAIR_SEAM_LOG gets.
std::string_view Log();

}  // namespace pair::windows::seam
