#pragma once
// "Tfrmdashboard" (menu "Ticket Médio c/ Horários" and the "Ticket Médio" card), opened as a tab.
namespace painel {
void RegistrarTelas();
} // namespace painel
