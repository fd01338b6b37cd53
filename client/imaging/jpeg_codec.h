#pragma once
// JPEG decoding and encoding on libjpeg-turbo, for callers that use both.
#include "client/imaging/jpeg_decoder.h"
#include "client/imaging/jpeg_encoder.h"
