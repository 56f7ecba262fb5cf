# gdb -batch -return-child-result -x tests/on_failure.gdb --args TEST_PROGRAM --gtest_filter=CASE
# stops at each failed check of the case, shows the stack down to the test's own line, and goes
# on; gdb's status is then the test program's.
set breakpoint pending on
break testing::internal::AssertHelper::operator=
commands
  bt 6
  continue
end
run
