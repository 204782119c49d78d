#pragma once
// A process that launches the application again and again (the screen gallery) keeps the
// images it decoded: the same bytes at the same scale give the one image, shared (images
// are never drawn into). Off by default; turning it off forgets them. Any thread.
namespace platform {
void keepDecodedImages(bool keep);
}
