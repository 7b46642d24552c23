// Probe verbs of the record form's body background.
#include "Probe.h"

#include "recordform/form/FormBody.h"

// frmSingle.WatermarkStyle TEXT: the picture style of a watermark style text (0 centred,
// 1 stretched, 2 tiled).
QZ_PROBE("frmSingle.WatermarkStyle") { return recordform::BodyPictureStyle(args.value(0)); }
