#pragma once
// The list of the NFC-e management screen without the database: its columns (search and order),
// its status tabs and the texts of the status letters, and the filter of one search composed as
// SQL with placeholders and the values bound to them (a typed text never becomes SQL).
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <QVariantList>

#include <optional>
#include <span>

namespace uFiltroNFCe {

// A list column: the field shown, its title, and the order clause its title click selects.
struct TColunaNFCe
{
    const char* campo;
    const char16_t* titulo;
    const char* ordem; // empty: the column is never an order
};
// The columns in order (index = the screen's `idx`, 0 to 11; 11 is always hidden).
std::span<const TColunaNFCe> Colunas();
constexpr int kColunaDataEmissao = 2;
constexpr int kColunaTotal = 9;
constexpr int kColunaUltimaMensagem = 11;

// A status tab: caption and status letter, in the tabs' fixed order.
struct TAbaNFCe
{
    const char16_t* titulo;
    const char* situacao;
};
std::span<const TAbaNFCe> Abas();
constexpr int kAbaContingencia = 4;

// The text of a status letter on the list ("R" and unknown letters: empty).
QString TextoSituacao(const QString& letra);

// What one search takes from the screen.
struct TFiltroNFCe
{
    int empresa = 0;
    bool somenteTerminal = false; // "Somente desse terminal"
    QString serieLocal;           // this terminal's series
    QDate inicio, fim;
    QString texto; // as typed (upper case, at most 44 characters)
    int idx = 0;
    QString ordem = QStringLiteral(" ASC");
    int aba = 0;
    bool porParte = false; // EMPRESA.PESQUISA_POR_PARTE "S": match anywhere
};

// The composed filter: text to put in place of the list's marker and its bound values.
struct TConsultaNFCe
{
    QString condicao;
    QVariantList valores;
};

// The filter of a search; none when a date is not valid (the search does nothing). A total that
// is not a decimal number gives a filter that matches no row. Series, number, CPF and sale are
// prefix matches; key, protocol, cash register, user and seller match anywhere when `porParte`.
std::optional<TConsultaNFCe> ComporFiltro(const TFiltroNFCe& f);

// The list's statement with its marker "/*where*/", and with the marker replaced.
QString SqlLista();
QString SqlListaComFiltro(const TConsultaNFCe& c);

// A total typed on the list: its first comma is the decimal point; anything but a plain decimal
// number (digits, one point) is none.
std::optional<Currency> LerTotalDigitado(const QString& texto);

// The search box's text: upper case, at most 44 characters.
QString TextoDeBusca(const QString& digitado);

} // namespace uFiltroNFCe
