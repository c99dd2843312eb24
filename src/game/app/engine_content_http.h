#pragma once
// The content layer's HTTP requests over the engine's polled HTTP client.

#include <memory>

class ContentHttp;

std::shared_ptr<ContentHttp> MakeEngineContentHttp();
