target_link_libraries(qzprobe PRIVATE qz_web)
