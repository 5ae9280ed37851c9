#pragma once
// The print page of one service order: a self-contained HTML file (A4 look and the compact 80 mm
// look of the thermal printer), its customer, dates, object, problem and report, items (services
// first), totals with the discounts, payments (not for a quote), fiscal documents, technicians'
// hours, observations and the customer's signature line. Every text read from the database is
// escaped; the free texts are cut to their first 1,200 characters.
#include <QString>

class TDados;

class TPaginaOS
{
public:
    explicit TPaginaOS(TDados& dados);

    // The page; empty with oMsg "A OS nao tem itens para imprimir!" when the order has no items.
    QString Montar(int aOS, QString& oMsg);
    // Writes the page beside the program ("Relatorio/html/OS_<n>_<yyyyMMdd_HHmmss>.html", UTF-8 with
    // a byte-order mark); answers its path, empty with oMsg when nothing was written.
    QString Gerar(int aOS, QString& oMsg);

    // "&", "<", ">" escaped, in this order.
    static QString Escapar(const QString& s);
    // Hours as "hh:mm" (minutes = hours x 60 to the nearest integer).
    static QString HorasMinutos(double horas);

    static constexpr int kTamanhoTextoLivre = 1200;

private:
    TDados& m_dados;
};
