#pragma once
// Small pictures of photo files, for grids of them.
#include <memory>
#include <string>

namespace platform {

class Image;

// A PNG or JPEG file as a picture at scale 1 whose shorter side has `shortestSide` pixels
// (or the file's own, when fewer). A JPEG is decoded at 1/2, 1/4 or 1/8 of its size where
// that still covers it, so that a large photo is never held whole. Any thread; nullptr
// when the file cannot be decoded.
std::shared_ptr<Image> thumbnailOfFile(const std::string& path, int shortestSide);

}  // namespace platform
