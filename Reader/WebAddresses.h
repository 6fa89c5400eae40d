#pragma once
// The product's web server and the downloads the error windows point to.

// Our web server; the home page is its root.
#define TONWICK_WEB_SERVER "https://www.example.com"

constexpr const char* ProductHomePage = TONWICK_WEB_SERVER;
constexpr const char* SapiDownload = TONWICK_WEB_SERVER "/downloads/ms/spchapi.exe";
constexpr const char* TtsDownload = TONWICK_WEB_SERVER "/downloads/ms/TTS3000.exe";
constexpr const char* AgentDownload = TONWICK_WEB_SERVER "/downloads/ms/MSagent.exe";
constexpr const char* AgentGermanDownload = TONWICK_WEB_SERVER "/downloads/ms/AgtX0407.exe";
constexpr const char* MerlinDownload = TONWICK_WEB_SERVER "/downloads/ms/Merlin.exe";
constexpr const char* PeedyDownload = TONWICK_WEB_SERVER "/downloads/ms/Peedy.exe";
