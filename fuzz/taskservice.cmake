# The scheduler's task files (.job, .state) and the heartbeat's session.json, last-tick and boot-id.
mureld_add_fuzz_target(fuzz_task_files SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/FuzzTaskFiles.cpp LIBS taskservice_core)
