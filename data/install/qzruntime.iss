[Runtime]
; Where the Quillark RunTime unpacks, from the installation folder: bin/ and lib/ there,
; beside the packages folders, so that a package's Quillark finds ../lib.
Folder=.
