#pragma once
// The hidden GL ES window and context that a test program draws in. The program opens them
// once and keeps them to its end, as the GL driver expects.

#include <SDL.h>
#include <gtest/gtest.h>

// Opens the window of `width` x `height` and its context unless `window` is open already; a
// failure fails the test (call it under ASSERT_NO_FATAL_FAILURE).
inline void OpenHiddenGlWindow(SDL_Window*& window, SDL_GLContext& context, const char* title, int width, int height) {
    if (window) return;
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    window = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    context = SDL_GL_CreateContext(window);
    ASSERT_NE(context, nullptr) << SDL_GetError();
}
