# The side of each seam a build compiles, chosen once here for the target
# system, so the folders below platform/ never ask which one they build for
# (and platform/'s own parts need not either).
#   MARKORA_PAGE_MAPPING   the memory behind the screen-sized pictures (common/)
#   MARKORA_LONG_DOUBLE_TEXT reading a typed number in full precision (common/)
#   MARKORA_TRUSTED_PATH   following a path to the file a save writes (common/)
#   MARKORA_REPLACING_FILE the file that replaces a saved picture or the settings (common/)
#   MARKORA_USER_LOCALE    the decimal separator of the user's regional settings
#   MARKORA_SETTINGS_STORE the store the settings are read from and written to
#                          (settings/): the registry on Windows, else a file
#   MARKORA_INSTANCE_ADDRESS where a --toggle start finds the instance, and its client
#   MARKORA_INSTANCE_CHANNEL the instance's listener for those commands
#   MARKORA_SINGLE_EXECUTABLE the program is one executable, not a Qt-free entry
#                          that loads the program as a shared library (app/)
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(MARKORA_WINDOWS ON)
  set(MARKORA_PAGE_MAPPING ${CMAKE_CURRENT_LIST_DIR}/windows/PageMapping.cpp)
  set(MARKORA_LONG_DOUBLE_TEXT ${CMAKE_CURRENT_LIST_DIR}/windows/LongDoubleText.cpp)
  set(MARKORA_TRUSTED_PATH ${CMAKE_CURRENT_LIST_DIR}/windows/TrustedPath.cpp)
  set(MARKORA_REPLACING_FILE ${CMAKE_CURRENT_LIST_DIR}/windows/ReplacingFile.cpp)
  set(MARKORA_USER_LOCALE ${CMAKE_CURRENT_LIST_DIR}/windows/UserLocale.cpp)
  set(MARKORA_SETTINGS_STORE ${CMAKE_CURRENT_LIST_DIR}/windows/RegistrySettings.cpp)
  set(MARKORA_INSTANCE_ADDRESS ${CMAKE_CURRENT_LIST_DIR}/windows/InstanceAddress.cpp)
  set(MARKORA_INSTANCE_CHANNEL ${CMAKE_CURRENT_LIST_DIR}/windows/InstanceChannel.cpp)
  # A Windows start pays for the Qt DLLs only once they are loaded, and no
  # entry there hands --toggle over more cheaply than the program does.
  set(MARKORA_SINGLE_EXECUTABLE ON)
else()
  set(MARKORA_WINDOWS OFF)
  set(MARKORA_PAGE_MAPPING ${PROJECT_SOURCE_DIR}/common/PageMapping.cpp)
  set(MARKORA_LONG_DOUBLE_TEXT ${PROJECT_SOURCE_DIR}/common/LongDoubleText.cpp)
  set(MARKORA_TRUSTED_PATH ${PROJECT_SOURCE_DIR}/common/TrustedPath.cpp)
  set(MARKORA_REPLACING_FILE ${PROJECT_SOURCE_DIR}/common/ReplacingFile.cpp)
  set(MARKORA_USER_LOCALE ${CMAKE_CURRENT_LIST_DIR}/UserLocale.cpp)
  set(MARKORA_SETTINGS_STORE ${PROJECT_SOURCE_DIR}/settings/SettingsStoreQt.cpp)
  set(MARKORA_INSTANCE_ADDRESS ${CMAKE_CURRENT_LIST_DIR}/InstanceAddress.cpp)
  set(MARKORA_INSTANCE_CHANNEL ${CMAKE_CURRENT_LIST_DIR}/InstanceChannel.cpp)
  set(MARKORA_SINGLE_EXECUTABLE OFF)
endif()
