#pragma once
// Registration of the graphics-interface classes during start-up and shutdown.

// In start-up order: the drawing interfaces and traits up to OdGsView.
void initGraphicsInterfaceClasses();
// In shutdown order.
void uninitGraphicsInterfaceClasses();
// The textures and visual styles, after OdFont.
void initTextureAndStyleClasses();
void uninitTextureAndStyleClasses();
