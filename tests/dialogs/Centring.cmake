# The dialogs' places on a real X server: not run on the offscreen platform, but
# by tests/e2e/dialog_centring.sh under Xvfb, with and without a window manager.
add_executable(test_dialog_centring ${CMAKE_CURRENT_LIST_DIR}/DialogCentringTest.cpp)
target_link_libraries(test_dialog_centring PRIVATE markora_print markora_dialogs Qt6::Test)
target_include_directories(test_dialog_centring PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
