#pragma once
#include "common/ui/ServicoJanelas.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>
#include <memory>
#include <vector>

namespace testsupport {

// Windows answered by the test instead of being shown. Each dialog asked for is recorded by class
// name; a handler registered for its class (or a base class) answers it, the most recent handler
// first; without one, `Outras` answers (by default: rejected, nothing shown). File choices take the
// scripted answers in order (then empty), printers are the listed ones.
//
//     testsupport::JanelasRoteiro* janelas = nullptr;
//     auto troca = testsupport::InstalarJanelas(janelas);
//     janelas->Ao<TFrmGrade>([](TFrmGrade& g) { g.Escolher(2); return int(QDialog::Accepted); });
class JanelasRoteiro : public ServicoJanelas
{
public:
    template <class T>
    void Ao(std::function<int(T&)> resposta)
    {
        m_respostas.insert(m_respostas.begin(), [resposta = std::move(resposta)](QDialog& d) -> std::optional<int> {
            if (auto* t = dynamic_cast<T*>(&d)) return resposta(*t);
            return std::nullopt;
        });
    }
    std::function<int(QDialog&)> Outras = [](QDialog&) { return int(QDialog::Rejected); };

    QStringList exibidas;                                    // class names of the dialogs asked for, in order
    QStringList arquivos;                                    // answers of the file and folder choices, in order
    QStringList escolhas;                                    // titles of the file and folder choices asked, in order
    QStringList impressoras;                                 // printers this computer "knows"
    std::function<void(QPrinter&, const QString&)> preparar; // called before each print

    int Exibir(QDialog& dialogo) override
    {
        exibidas << QString::fromLatin1(dialogo.metaObject()->className());
        for (auto& r : m_respostas)
            if (auto v = r(dialogo)) return *v;
        return Outras(dialogo);
    }
    QString EscolherArquivo(QWidget*, const QString& titulo, const QString&, const QString&) override
    {
        return Proxima(titulo);
    }
    QString EscolherArquivoParaSalvar(QWidget*, const QString& titulo, const QString&, const QString&) override
    {
        return Proxima(titulo);
    }
    QString EscolherPasta(QWidget*, const QString& titulo, const QString&) override { return Proxima(titulo); }
    QStringList Impressoras() const override { return impressoras; }
    void PrepararImpressora(QPrinter& impressora, const QString& nome) override
    {
        if (preparar) preparar(impressora, nome);
    }

private:
    QString Proxima(const QString& titulo)
    {
        escolhas << titulo;
        return arquivos.isEmpty() ? QString() : arquivos.takeFirst();
    }
    std::vector<std::function<std::optional<int>(QDialog&)>> m_respostas;
};

// Installs a scripted window service for the life of the returned guard; `janelas` points at it.
inline TServico<ServicoJanelas>::Troca InstalarJanelas(JanelasRoteiro*& janelas)
{
    auto novo = std::make_unique<JanelasRoteiro>();
    janelas = novo.get();
    return TServico<ServicoJanelas>::Troca(std::move(novo));
}

} // namespace testsupport
