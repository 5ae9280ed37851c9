#pragma once
// Registers every report-parameter screen of this folder under its class name (the menu opens
// them by it).
void RegistrarTelasRelatorios();
