#pragma once
// The entry function of the text library: acquires the font root module (font classes, the
// TrueType engine, the font table and the font services); the exit releases it.

void odTextRegisterLibrary();
void odTextUnregisterLibrary();
