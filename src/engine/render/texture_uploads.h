#pragma once
// The thread that puts the pictures decoded ahead (Texture::DecodeAhead) into the GL context,
// with a context of its own that shares the main context's textures: the driver makes each
// texture's storage there (for the software driver, zeroing it page by page) and copies the
// rows in as they are decoded, while the main thread goes on with its frames. The main thread
// takes each texture as it is once it is up, at the start of a frame (Texture::
// UploadDecodedAhead), or waits for it in a frame that draws it first. Without the thread
// (no second context to be had), the main thread puts them up itself, as before.

#include <functional>

namespace engine {

// Starts the thread for the pictures decoded ahead from now on, as pixels; `current` makes the
// shared context current on the calling thread (false when it cannot be, and the thread
// ends), `release` lets it go as the thread ends. False when it runs already or no thread
// could be had.
bool StartTextureUploads(std::function<bool()> current, std::function<void()> release);
// Lets the picture being put up finish, ends the thread and gives the pictures it had not begun
// back to the main thread. Called before the contexts go.
void StopTextureUploads();

}  // namespace engine
