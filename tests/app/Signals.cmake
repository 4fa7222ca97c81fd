# SIGTERM, SIGHUP, SIGINT and SIGQUIT end the program as a close does, from the
# event loop.
markora_qttest(NAME test_app_signals
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/EndOnSignalsTest.cpp
  LIBS markora_app)
