# The program's identity, shared by the Linux build and the Windows version block.
# Company and product name fix the folder where every profile lives: keep them the same from
# one release to the next.
set(VORLEK_COMPANY_NAME "br.com.vorlek")
set(VORLEK_PRODUCT_NAME "Tavrino")
set(VORLEK_DISPLAY_NAME "Vorlek")
set(VORLEK_INTERNAL_NAME "vorlek")
set(VORLEK_VERSION_TEXT "1.2.1+5")
set(VORLEK_LEGAL_NOTICE "Copyright (C) 2024 Vorlek. Todos os direitos reservados.")

# "1.2.1+5" as the four numbers of a Windows version: 1.2.1.5.
string(REGEX MATCH "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\+([0-9]+)$" _vorlek_version "${VORLEK_VERSION_TEXT}")
if(NOT _vorlek_version)
  message(FATAL_ERROR "VORLEK_VERSION_TEXT must read MAJOR.MINOR.PATCH+BUILD")
endif()
set(VORLEK_VERSION_NUMBERS "${CMAKE_MATCH_1},${CMAKE_MATCH_2},${CMAKE_MATCH_3},${CMAKE_MATCH_4}")

# Desktop entry, icon and window class of the Linux program.
set(VORLEK_DESKTOP_ID "${VORLEK_COMPANY_NAME}.${VORLEK_DISPLAY_NAME}")
